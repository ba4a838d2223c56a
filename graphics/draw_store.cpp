// The drawing store: items in drawing order and the point, region and staff
// tables, each access under the store's mutex so that the window can copy the
// items for painting while the interpreter appends.
#include "graphics/draw_store.h"

#include <cstdio>

namespace kvl {

namespace {

// Both coordinates in one key for the exact lookup of a point.
std::uint64_t point_key(int x, int y) {
  // x fills the high 32 bits and y the low 32; casting y through uint32_t first stops a negative y
  // from sign-extending over x, so (1, -1) gives 0x00000001FFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(y);
}

// Whether a and b differ by at most 3, computed without overflow.
bool within_three(int a, int b) {
  // Widening before subtracting keeps extreme inputs such as INT_MAX and -1 from overflowing; the
  // range (-4, 4) means a distance of 0 to 3.
  const long long d = static_cast<long long>(a) - b;
  return d > -4 && d < 4;
}

// Each line starts with the item's kind number.
void dump_item(std::string& out, const DrawItem& item) {
  char line[160];
  switch (item.kind) {
    case DRAW_LINE:
      std::snprintf(line, sizeof line, "1 line (%d, %d)-(%d, %d) style %d shape %d", item.x0,
                    item.y0, item.x1, item.y1, item.style, item.shape);
      break;
    case DRAW_HIGHLIGHT:
      std::snprintf(line, sizeof line, "2 highlight (%d, %d)-(%d, %d)", item.x0, item.y0, item.x1,
                    item.y1);
      break;
    case DRAW_TEXT:
      // Text goes straight into out rather than through the 160-byte buffer, so long text is never
      // cut; hence the early return.
      std::snprintf(line, sizeof line, "4 text (%d, %d) \"", item.x0, item.y0);
      out += line;
      out += item.text;
      out += "\"\n";
      return;
    case DRAW_PEN_LINE:
      std::snprintf(line, sizeof line, "7 pen (%d, %d)-(%d, %d)", item.x0, item.y0, item.x1,
                    item.y1);
      break;
    case DRAW_PIXELS:
      std::snprintf(line, sizeof line, "8 pixels (%d, %d) %dx%d", item.x0, item.y0, item.x1,
                    item.y1);
      break;
    case DRAW_DOT:
      std::snprintf(line, sizeof line, "9 dot (%d, %d)", item.x0, item.y0);
      break;
    default:
      // Music glyphs (kinds 10 to 20) and any other kind land here.
      std::snprintf(line, sizeof line, "%d glyph (%d, %d)", item.kind, item.x0, item.y0);
      break;
  }
  out += line;
  out += '\n';
}

}  // namespace

// The public append methods build their item without the lock and take it only here.
void DrawStore::append(DrawItem item) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
}

void DrawStore::append_line(int x0, int y0, int x1, int y1, int style, int shape, bool highlight) {
  DrawItem item;
  item.kind = highlight ? DRAW_HIGHLIGHT : DRAW_LINE;
  item.x0 = x0;
  item.y0 = y0;
  item.x1 = x1;
  item.y1 = y1;
  item.style = style;
  item.shape = shape;
  append(std::move(item));
}

void DrawStore::append_pen_line(int x0, int y0, int x1, int y1) {
  DrawItem item;
  item.kind = DRAW_PEN_LINE;
  item.x0 = x0;
  item.y0 = y0;
  item.x1 = x1;
  item.y1 = y1;
  append(std::move(item));
}

void DrawStore::append_dot(int x, int y) { append_glyph(DRAW_DOT, x, y); }

void DrawStore::append_text(int x, int y, std::string_view text) {
  DrawItem item;
  item.kind = DRAW_TEXT;
  item.x0 = x;
  item.y0 = y;
  item.text = text;
  append(std::move(item));
}

// Reads bytes_per_row * rows bytes from data, multiplied in size_t; when either count is zero or
// negative nothing is read and pixels stays empty.
void DrawStore::append_pixels(int x, int y, int bytes_per_row, int rows, const std::uint8_t* data) {
  DrawItem item;
  item.kind = DRAW_PIXELS;
  item.x0 = x;
  item.y0 = y;
  item.x1 = bytes_per_row;
  item.y1 = rows;
  if (bytes_per_row > 0 && rows > 0) {
    item.pixels.assign(data, data + static_cast<std::size_t>(bytes_per_row) * static_cast<std::size_t>(rows));
  }
  append(std::move(item));
}

void DrawStore::append_glyph(int kind, int x, int y) {
  DrawItem item;
  item.kind = kind;
  item.x0 = x;
  item.y0 = y;
  append(std::move(item));
}

// Scans in drawing order and erases only the first match; each removal bumps removals_ so that
// update_copy rebuilds painters' copies.
bool DrawStore::remove_at(int x, int y) {
  std::lock_guard lock(mutex_);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->kind != DRAW_DOT && it->x0 == x && it->y0 == y) {
      items_.erase(it);
      ++removals_;
      return true;
    }
  }
  return false;
}

std::vector<DrawItem> DrawStore::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

// Example: a copy of 5 items against a store of 8 with no removal since gains items 5 to 7 and the
// call returns 5.
std::size_t DrawStore::update_copy(std::vector<DrawItem>& copy, std::uint64_t& removals_seen) const {
  std::lock_guard lock(mutex_);
  // A copy longer than the store cannot be a prefix of it, so it is rebuilt whole, as after a
  // removal, and 0 means everything changed.
  if (removals_seen != removals_ || copy.size() > items_.size()) {
    copy = items_;
    removals_seen = removals_;
    return 0;
  }
  const std::size_t first = copy.size();
  copy.insert(copy.end(), items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end());
  return first;
}

std::size_t DrawStore::staff_count() const {
  std::lock_guard lock(mutex_);
  return staffs_.size();
}

std::string DrawStore::dump() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const DrawItem& item : items_) dump_item(out, item);
  return out;
}

int DrawStore::point_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(points_.size());
}

// Returns the first point in insertion order that lies in range, not the nearest: with (10, 10)
// then (12, 12), a query at (11, 11) gives 0.
int DrawStore::find_near_point(int x, int y) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (within_three(points_[i].x, x) && within_three(points_[i].y, y)) return static_cast<int>(i);
  }
  return -1;
}

int DrawStore::find_point(int x, int y) const {
  std::lock_guard lock(mutex_);
  // Exact lookup through the hash map, unlike the linear scan above.
  const auto found = point_index_.find(point_key(x, y));
  return found == point_index_.end() ? -1 : found->second;
}

bool DrawStore::add_point(int x, int y) {
  std::lock_guard lock(mutex_);
  // A full table refuses the point, leaving both the vector and the map unchanged.
  if (points_.size() >= POINT_TABLE_SIZE) return false;
  // emplace leaves an existing key alone, so a repeated coordinate is still appended to points_
  // but find_point keeps returning its first index.
  point_index_.emplace(point_key(x, y), static_cast<int>(points_.size()));
  points_.push_back({x, y});
  return true;
}

Point DrawStore::point_at(int index) const {
  std::lock_guard lock(mutex_);
  // at() throws std::out_of_range for a bad index; -1 converts to a huge size_t and throws too.
  return points_.at(static_cast<std::size_t>(index));
}

std::vector<Region> DrawStore::regions() const {
  std::lock_guard lock(mutex_);
  return regions_;
}

bool DrawStore::add_region(const Region& r) {
  std::lock_guard lock(mutex_);
  // Full at REGION_TABLE_SIZE regions; the region is then dropped and false returned.
  if (regions_.size() >= REGION_TABLE_SIZE) return false;
  regions_.push_back(r);
  return true;
}

std::vector<Point> DrawStore::staffs() const {
  std::lock_guard lock(mutex_);
  return staffs_;
}

bool DrawStore::add_staff(int x, int y) {
  std::lock_guard lock(mutex_);
  // Full at STAFF_TABLE_SIZE staffs; repeated positions are stored again, not merged.
  if (staffs_.size() >= STAFF_TABLE_SIZE) return false;
  staffs_.push_back({x, y});
  return true;
}

}  // namespace kvl

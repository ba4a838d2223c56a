// The drawing store: every drawing built-in appends an item here and the view
// replays all of them on each paint. Also the point, region and staff tables
// that clicks snap onto. Owned by the session; the window reads it while the
// interpreter appends, so every access holds the store's mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvl {

enum DrawKind {
  DRAW_LINE = 1,       // line or rectangle; white pen when style is 0
  DRAW_HIGHLIGHT = 2,  // line in the highlight pen
  DRAW_TEXT = 4,       // text at (x0, y0)
  DRAW_PEN_LINE = 7,   // line in the current pen
  DRAW_PIXELS = 8,     // pixel block: x1 bytes per row, y1 rows
  DRAW_DOT = 9,        // dot of 2 by 3 pixels
  DRAW_CLEF = 10,      // treble clef; 11 to 20 are the other music glyphs
};

constexpr int POINT_TABLE_SIZE = 30000;
constexpr int REGION_TABLE_SIZE = 1000;
constexpr int STAFF_TABLE_SIZE = 500;

struct DrawItem {
  int kind = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int style = 0;                  // kind 1: 0 draws with the white pen
  int shape = 0;                  // kind 1: 0 a line, otherwise a rectangle
  std::string text;               // kind 4
  std::vector<std::uint8_t> pixels; // kind 8: colour indices, row-major
};

struct Point {
  int x, y;
};

struct Region {
  int x0, y0, x1, y1;
};

class DrawStore {
 public:
  void append_line(int x0, int y0, int x1, int y1, int style, int shape, bool highlight);
  void append_pen_line(int x0, int y0, int x1, int y1);
  void append_dot(int x, int y);
  void append_text(int x, int y, std::string_view text);
  void append_pixels(int x, int y, int bytes_per_row, int rows, const std::uint8_t* data);
  void append_glyph(int kind, int x, int y);

  // Removes the first item (not a dot) placed at (x, y); false when none is.
  bool remove_at(int x, int y);

  // Every item in drawing order, copied under the lock.
  std::vector<DrawItem> items() const;
  // Brings a copy of the items up to date: the items appended since it was
  // last brought up, or all of them again when any was removed since
  // (`removals_seen` keeps count). Returns the index of the copy's first
  // changed item, so a painter's copy costs what was drawn since, not the
  // whole store.
  std::size_t update_copy(std::vector<DrawItem>& copy, std::uint64_t& removals_seen) const;
  // How many items the staff table holds.
  std::size_t staff_count() const;
  // One line per item, for tests and diagnostics.
  std::string dump() const;

  // The tables. Each add returns false when the table is full.
  int point_count() const;
  // Index of the first point within 3 units of (x, y) on both axes, or -1.
  int find_near_point(int x, int y) const;
  int find_point(int x, int y) const;
  bool add_point(int x, int y);
  Point point_at(int index) const;
  std::vector<Region> regions() const;
  bool add_region(const Region& r);
  std::vector<Point> staffs() const;
  bool add_staff(int x, int y);

 private:
  void append(DrawItem item);
  mutable std::mutex mutex_;
  std::vector<DrawItem> items_;
  std::uint64_t removals_ = 0;  // items removed so far, so that copies know to start again
  std::vector<Point> points_;
  std::unordered_map<std::uint64_t, int> point_index_; // (x, y) -> index in points_
  std::vector<Region> regions_;
  std::vector<Point> staffs_;
};

}  // namespace kvl

// The view's banded copy of the drawing store: see drawing_index.h.
#include "app/drawing_index.h"

#include <algorithm>
#include <span>

namespace {

// Rows of drawing pixels per band.
constexpr int BAND_SHIFT = 8;
// An item over more bands than this is kept in one list that every paint
// walks, instead of in each band.
constexpr long long MAX_BANDS_PER_ITEM = 64;

// An empty box adds nothing: the union of an empty box with b is b itself.
kvl::PixelBox united(const kvl::PixelBox& a, const kvl::PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The comparisons are strict, so boxes that only touch along an edge do not meet; itemsMeeting
// widens the area by one pixel for that reason.
bool meets(const kvl::PixelBox& a, const kvl::PixelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void DrawingIndex::update(const kvl::DrawStore& store) {
  const std::size_t known = m_boxes.size();
  // An index below the boxes already known means an earlier item changed or went away, and the
  // bands no longer match the items.
  const std::size_t first = store.update_copy(m_items, m_removalsSeen);
  // A new staff can change the boxes of items already drawn, so every box is computed again.
  if (store.staff_count() != m_staffs.size()) {
    m_staffs = store.staffs();
    rebuild();
  } else if (first < known) {
    rebuild();
  } else {
    addItems(known);
  }
}

void DrawingIndex::rebuild() {
  m_boxes.clear();
  m_bands.clear();
  m_tall.clear();
  m_boundsCount = 0;
  m_bounds = {};
  addItems(0);
}

void DrawingIndex::addItems(std::size_t first) {
  for (std::size_t i = first; i < m_items.size(); ++i) {
    const kvl::PixelBox box = kvl::drawing_bounds(std::span(&m_items[i], 1), m_staffs);
    m_boxes.push_back(box);
    if (box.empty()) continue;
    // A band is 256 pixel rows and bottom is exclusive: a box from row 0 to 256 lies in band 0
    // only, one from 0 to 257 in bands 0 and 1.
    const long long top = box.top >> BAND_SHIFT;
    const long long bottom = (box.bottom - 1) >> BAND_SHIFT;
    // More than 64 bands, that is 65 or more, goes to m_tall.
    if (bottom - top >= MAX_BANDS_PER_ITEM) {
      m_tall.push_back(i);
      continue;
    }
    // Items are added in index order, so each band's list stays ascending.
    for (long long band = top; band <= bottom; ++band) m_bands[band].push_back(i);
  }
}

std::vector<kvl::DrawItem> DrawingIndex::itemsMeeting(const kvl::PixelBox& area, std::size_t first) const {
  const kvl::PixelBox reach{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
  std::vector<std::size_t> found;
  const auto consider = [&](std::size_t i) {
    if (i >= first && meets(m_boxes[i], reach)) found.push_back(i);
  };
  // An item in several visited bands is found once per band; the sort and unique below leave one
  // entry each and restore drawing order across the bands and m_tall.
  for (long long band = reach.top >> BAND_SHIFT; band <= (reach.bottom - 1) >> BAND_SHIFT; ++band) {
    const auto listed = m_bands.find(band);
    if (listed == m_bands.end()) continue;
    for (std::size_t i : listed->second) consider(i);
  }
  for (std::size_t i : m_tall) consider(i);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<kvl::DrawItem> items;
  items.reserve(found.size());
  for (std::size_t i : found) items.push_back(m_items[i]);
  return items;
}

kvl::PixelBox DrawingIndex::bounds(std::size_t first) {
  // A new first, or fewer boxes after a rebuild, starts the cached union over.
  if (first != m_boundsFirst || m_boundsCount > m_boxes.size()) {
    m_boundsFirst = first;
    m_boundsCount = 0;
    m_bounds = {};
  }
  // Only boxes added since the last call are united in, so a later paint costs nothing for the
  // items already counted.
  for (std::size_t i = std::max(m_boundsCount, first); i < m_boxes.size(); ++i) m_bounds = united(m_bounds, m_boxes[i]);
  m_boundsCount = m_boxes.size();
  return m_bounds;
}

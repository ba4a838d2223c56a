// The view's copy of the drawing store, kept up to date by appending what
// was drawn since the last paint, with each item's box and an index of
// horizontal bands, so that a paint copies and walks only the items that
// meet the visible area, however many lie elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/draw_store.h"
#include "graphics/render/render_drawing.h"

class DrawingIndex {
 public:
  // Catches up with the store: new items are added, and everything is built
  // again when an item was removed or a staff added (stems may turn).
  void update(const kvl::DrawStore& store);

  std::size_t size() const { return m_items.size(); }
  const std::vector<kvl::Point>& staffs() const { return m_staffs; }
  // Each item's painted pixels; empty for an item that paints nothing.
  const std::vector<kvl::PixelBox>& boxes() const { return m_boxes; }

  // The items from index `first` on whose pixels meet `area` or lie next to
  // it (a stroke may reach one pixel over), in drawing order.
  std::vector<kvl::DrawItem> itemsMeeting(const kvl::PixelBox& area, std::size_t first) const;
  // The box of every pixel the items from `first` on paint.
  kvl::PixelBox bounds(std::size_t first);

 private:
  void addItems(std::size_t first);
  void rebuild();

  std::vector<kvl::DrawItem> m_items;
  std::uint64_t m_removalsSeen = 0;
  std::vector<kvl::Point> m_staffs;
  std::vector<kvl::PixelBox> m_boxes;                                  // one per item
  std::unordered_map<long long, std::vector<std::size_t>> m_bands;    // band number -> items meeting it, ascending
  std::vector<std::size_t> m_tall;                                     // items over too many bands to list in each
  kvl::PixelBox m_bounds;                                              // of the items from m_boundsFirst on
  std::size_t m_boundsFirst = 0;
  std::size_t m_boundsCount = 0;                                       // items m_bounds covers
};

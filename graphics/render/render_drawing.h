// Painting the drawing store onto a QPainter, pixel for pixel as the view
// paints it after its console rows, and the extent of the pixels a drawing
// covers (for pictures of it).
#pragma once

#include <span>

#include "graphics/draw_store.h"

class QPainter;

namespace kvl {

// A rectangle of pixels in the drawing's coordinates: left and top included,
// right and bottom excluded. 64 bits, so that no item's extent can overflow.
struct PixelBox {
  long long left = 0;
  long long top = 0;
  long long right = 0;
  long long bottom = 0;

  bool empty() const { return right <= left || bottom <= top; }
};

// Pixels farther than this from the origin on either axis are never painted;
// the bound keeps every rectangle handed to Qt inside int.
constexpr long long RENDER_COORDINATE_LIMIT = 1'000'000'000;

// Paints items in order over what the painter already holds, each later one
// over the earlier; only pixels inside `area` (drawing coordinates, the part
// the caller shows) are painted. The replay starts from a black pen and a
// white brush, as a fresh drawing context does; lines leave out their end
// point and rectangles their right and bottom edges. Under a painter that
// scales (a zoom, a screen's scale factor, a printer) every pixel becomes
// whole device pixels: areas to the nearest device edges, and every stroke
// one pixel wide (lines, outlines, dots, glyph ink) the same number of device
// pixels everywhere, so masks stay sharp and lines even. Text items use the
// painter's font, in black on white. The painter's state is the same afterwards.
void render_drawing(QPainter& painter, std::span<const DrawItem> items, std::span<const Point> staffs,
                    const PixelBox& area);

// The smallest box holding every pixel that render_drawing may paint for
// these items (a text item counts its whole text box); empty when none paints.
PixelBox drawing_bounds(std::span<const DrawItem> items, std::span<const Point> staffs);

}  // namespace kvl

// Replays drawing items onto a QPainter: lines, rectangles, text, pixel
// blocks, dots and the music glyphs, painted in whole device pixels with no
// antialiasing, so that every pixel lands where the item says at any scale.
#include "graphics/render/render_drawing.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/glyphs.h"
#include "reader/text_encoding.h"

namespace kvl {

namespace {

constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr QRgb WHITE = qRgb(255, 255, 255);
constexpr QRgb RED = qRgb(255, 0, 0);
constexpr QRgb BLUE = qRgb(0, 0, 255);
constexpr QRgb CYAN = qRgb(0, 255, 255);

// What items that ask for "the current pen" or "the current brush" get: the
// tools a fresh drawing context starts with.
constexpr QRgb CURRENT_PEN = BLACK;
constexpr QRgb CURRENT_BRUSH = WHITE;
constexpr QRgb HIGHLIGHT_PEN = CYAN;

// The box (x0, y0)-(x0 + 100, y0 + 50) that a text item's text is clipped to.
constexpr int TEXT_BOX_WIDTH = 100;
constexpr int TEXT_BOX_HEIGHT = 50;

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
  return PixelBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

// The drawing's pixels laid onto whole device pixels. The edges of areas
// (boxes, pixel blocks, a glyph's background) go to the nearest device edge,
// so neighbouring areas meet without gaps; a stroke one drawing pixel wide
// (a line, a glyph's ink) covers `stroke` device pixels from the edge of its
// pixel, the same count everywhere on the page. At whole factors both rules
// agree and a mask is scaled exactly by nearest neighbour.
struct DeviceGrid {
  double scale_x = 1, scale_y = 1;    // device pixels per drawing pixel
  double offset_x = 0, offset_y = 0;  // device position of the drawing's origin
  long long stroke_x = 1, stroke_y = 1;

  long long x(long long drawing) const { return static_cast<long long>(std::floor(drawing * scale_x + offset_x + 0.5)); }
  long long y(long long drawing) const { return static_cast<long long>(std::floor(drawing * scale_y + offset_y + 0.5)); }
};

// A stroke is as wide as the widest device run a drawing pixel may get, so
// strokes of neighbouring pixels never leave a gap between them.
long long stroke_width(double scale) { return std::max(1LL, static_cast<long long>(std::ceil(scale - 1e-6))); }

struct Canvas {
  QPainter& painter;
  PixelBox visible;          // the part shown, in drawing coordinates
  PixelBox near;             // visible and one pixel around it: strokes there may reach in
  DeviceGrid grid;
  PixelBox device;           // `visible` in device pixels: nothing is painted outside
  QTransform drawing_space;  // the painter's own transform, for text
  QTransform device_space;   // the transform under which the grid's pixels are painted
};

void fill_device(Canvas& canvas, const PixelBox& box, QRgb colour) {
  const PixelBox part = intersection(box, canvas.device);
  if (part.empty()) return;
  canvas.painter.fillRect(QRect(static_cast<int>(part.left), static_cast<int>(part.top),
                                static_cast<int>(part.right - part.left),
                                static_cast<int>(part.bottom - part.top)),
                          QColor(colour));
}

// An area of drawing pixels, edges to the nearest device edges.
void fill(Canvas& canvas, const PixelBox& box, QRgb colour) {
  const PixelBox part = intersection(box, canvas.near);
  if (part.empty()) return;
  const DeviceGrid& grid = canvas.grid;
  fill_device(canvas, PixelBox{grid.x(part.left), grid.y(part.top), grid.x(part.right), grid.y(part.bottom)},
              colour);
}

// Drawing pixels inked as strokes: each is `stroke` device pixels across
// from its own edge, whatever the scale.
void ink(Canvas& canvas, const PixelBox& box, QRgb colour) {
  const PixelBox part = intersection(box, canvas.near);
  if (part.empty()) return;
  const DeviceGrid& grid = canvas.grid;
  fill_device(canvas,
              PixelBox{grid.x(part.left), grid.y(part.top), grid.x(part.right - 1) + grid.stroke_x,
                       grid.y(part.bottom - 1) + grid.stroke_y},
              colour);
}

PixelBox united(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return PixelBox{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

// The pixels a line from (x0, y0) to (x1, y1) may touch; none for a line to
// its own start.
PixelBox segment_box(int x0, int y0, int x1, int y1) {
  if (x0 == x1 && y0 == y1) return PixelBox{};
  return PixelBox{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1LL, std::max(y0, y1) + 1LL};
}

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out.
// Level and upright lines are strokes of the grid; slanted ones get a pen of
// the stroke's width through the middle of the strokes at their ends, and a
// flat cap is what makes Qt leave the last pixel unpainted.
void line(Canvas& canvas, int x0, int y0, int x1, int y1, QRgb colour) {
  if (x0 == x1 && y0 == y1) return;
  if (y0 == y1) {
    const PixelBox run =
        x0 < x1 ? PixelBox{x0, y0, x1, y0 + 1LL} : PixelBox{x1 + 1LL, y0, x0 + 1LL, y0 + 1LL};
    ink(canvas, run, colour);
    return;
  }
  if (x0 == x1) {
    const PixelBox run =
        y0 < y1 ? PixelBox{x0, y0, x0 + 1LL, y1} : PixelBox{x0, y1 + 1LL, x0 + 1LL, y0 + 1LL};
    ink(canvas, run, colour);
    return;
  }
  if (intersection(segment_box(x0, y0, x1, y1), canvas.visible).empty()) return;
  const DeviceGrid& grid = canvas.grid;
  const double middle_x = (grid.stroke_x - 1) / 2.0;
  const double middle_y = (grid.stroke_y - 1) / 2.0;
  QPainter& painter = canvas.painter;
  painter.save();
  painter.setClipRect(QRect(static_cast<int>(canvas.device.left), static_cast<int>(canvas.device.top),
                            static_cast<int>(canvas.device.right - canvas.device.left),
                            static_cast<int>(canvas.device.bottom - canvas.device.top)),
                      Qt::IntersectClip);
  painter.setPen(QPen(QColor(colour), static_cast<qreal>(std::max(grid.stroke_x, grid.stroke_y)), Qt::SolidLine,
                      Qt::FlatCap));
  painter.drawLine(QLineF(grid.x(x0) + middle_x, grid.y(y0) + middle_y, grid.x(x1) + middle_x, grid.y(y1) + middle_y));
  painter.restore();
}

// Kind 1 with a shape: the corners span the pixels from the smaller
// coordinate up to, not including, the larger.
PixelBox rectangle_box(const DrawItem& item) {
  return PixelBox{std::min(item.x0, item.x1), std::min(item.y0, item.y1), std::max(item.x0, item.x1),
                  std::max(item.y0, item.y1)};
}

// The brush fills the rectangle and the pen outlines it.
void rectangle(Canvas& canvas, const DrawItem& item, QRgb pen) {
  const PixelBox box = rectangle_box(item);
  if (box.empty()) return;
  fill(canvas, box, CURRENT_BRUSH);
  ink(canvas, PixelBox{box.left, box.top, box.right, box.top + 1}, pen);
  ink(canvas, PixelBox{box.left, box.bottom - 1, box.right, box.bottom}, pen);
  ink(canvas, PixelBox{box.left, box.top, box.left + 1, box.bottom}, pen);
  ink(canvas, PixelBox{box.right - 1, box.top, box.right, box.bottom}, pen);
}

PixelBox text_box(const DrawItem& item) {
  return PixelBox{item.x0, item.y0, item.x0 + static_cast<long long>(TEXT_BOX_WIDTH),
                  item.y0 + static_cast<long long>(TEXT_BOX_HEIGHT)};
}

// Fourteen white lines of 19 pixels under the text's first row, then the
// text itself (code page 932) from the top-left corner of its box.
void text(Canvas& canvas, const DrawItem& item) {
  fill(canvas, PixelBox{item.x0, item.y0 + 1LL, item.x0 + 19LL, item.y0 + 15LL}, WHITE);
  if (intersection(text_box(item), canvas.visible).empty()) return;
  QPainter& painter = canvas.painter;
  painter.setWorldTransform(canvas.drawing_space);
  painter.setPen(QPen(QColor(BLACK), 1));
  painter.drawText(QRect(item.x0, item.y0, TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(cp932_to_utf8(item.text)));
  painter.setWorldTransform(canvas.device_space);
}

QRgb cell_colour(std::uint8_t code) {
  if (code == 0) return BLACK;
  if (code == 1) return BLUE;
  if (code == 9) return CYAN;
  if (code < 15) return RED;
  return CURRENT_PEN;
}

// The rows of a pixel block that its data actually holds.
long long pixel_rows(const DrawItem& item) {
  if (item.x1 <= 0 || item.y1 <= 0) return 0;
  const long long held = static_cast<long long>(item.pixels.size()) / item.x1;
  return std::min<long long>(item.y1, held);
}

// A pixel block: one pixel per colour code, row by row; runs of one colour
// are filled at once.
void pixels(Canvas& canvas, const DrawItem& item) {
  const long long rows = pixel_rows(item);
  const long long width = std::max(item.x1, 0);
  const long long left = item.x0;
  for (long long row = 0; row < rows; ++row) {
    const std::uint8_t* codes = item.pixels.data() + static_cast<std::size_t>(row * width);
    const long long y = item.y0 + row;
    long long start = 0;
    while (start < width) {
      const QRgb colour = cell_colour(codes[start]);
      long long end = start + 1;
      while (end < width && cell_colour(codes[end]) == colour) ++end;
      fill(canvas, PixelBox{left + start, y, left + end, y + 1}, colour);
      start = end;
    }
  }
}

// Two pixels wide (x0 - 1 and x0) and three high (y0 - 1 to y0 + 1).
PixelBox dot_box(const DrawItem& item) {
  return PixelBox{item.x0 - 1LL, item.y0 - 1LL, item.x0 + 1LL, item.y0 + 2LL};
}

// An opaque glyph first whitens its box; then its ink, cell by cell as
// strokes, runs along a row at once. Other glyphs leave their background alone.
void glyph(Canvas& canvas, const PlacedGlyph& placed) {
  const GlyphMask& mask = *placed.mask;
  const long long left = placed.left;
  const long long top = placed.top;
  if (mask.opaque) fill(canvas, PixelBox{left, top, left + mask.width, top + mask.height}, WHITE);
  for (int row = 0; row < mask.height; ++row) {
    int start = 0;
    while (start < mask.width) {
      const bool inked = mask.ink(row, start);
      int end = start + 1;
      while (end < mask.width && mask.ink(row, end) == inked) ++end;
      if (inked) ink(canvas, PixelBox{left + start, top + row, left + end, top + row + 1}, BLACK);
      start = end;
    }
  }
}

PixelBox glyph_box(const PlacedGlyph& placed) {
  return PixelBox{placed.left, placed.top, static_cast<long long>(placed.left) + placed.mask->width,
                  static_cast<long long>(placed.top) + placed.mask->height};
}

void render_item(Canvas& canvas, const DrawItem& item, std::span<const Point> staffs) {
  switch (item.kind) {
    case DRAW_LINE: {
      const QRgb pen = item.style == 0 ? WHITE : CURRENT_PEN;
      if (item.shape == 0) line(canvas, item.x0, item.y0, item.x1, item.y1, pen);
      else rectangle(canvas, item, pen);
      return;
    }
    case DRAW_HIGHLIGHT:
      line(canvas, item.x0, item.y0, item.x1, item.y1, HIGHLIGHT_PEN);
      return;
    case DRAW_TEXT:
      text(canvas, item);
      return;
    case DRAW_PEN_LINE:
      line(canvas, item.x0, item.y0, item.x1, item.y1, CURRENT_PEN);
      return;
    case DRAW_PIXELS:
      pixels(canvas, item);
      return;
    case DRAW_DOT:
      ink(canvas, dot_box(item), CURRENT_PEN);
      return;
    default:
      if (const std::optional<PlacedGlyph> placed = place_glyph(item.kind, item.x0, item.y0, staffs)) {
        glyph(canvas, *placed);
      }
      return;
  }
}

PixelBox item_box(const DrawItem& item, std::span<const Point> staffs) {
  switch (item.kind) {
    case DRAW_LINE:
      if (item.shape != 0) return rectangle_box(item);
      return segment_box(item.x0, item.y0, item.x1, item.y1);
    case DRAW_HIGHLIGHT:
    case DRAW_PEN_LINE:
      return segment_box(item.x0, item.y0, item.x1, item.y1);
    case DRAW_TEXT:
      return text_box(item);
    case DRAW_PIXELS:
      return PixelBox{item.x0, item.y0, item.x0 + static_cast<long long>(std::max(item.x1, 0)),
                      item.y0 + pixel_rows(item)};
    case DRAW_DOT:
      return dot_box(item);
    default:
      if (const std::optional<PlacedGlyph> placed = place_glyph(item.kind, item.x0, item.y0, staffs)) {
        return glyph_box(*placed);
      }
      return PixelBox{};
  }
}

}  // namespace

void render_drawing(QPainter& painter, std::span<const DrawItem> items, std::span<const Point> staffs,
                    const PixelBox& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(WHITE));
  const PixelBox limits{-RENDER_COORDINATE_LIMIT, -RENDER_COORDINATE_LIMIT, RENDER_COORDINATE_LIMIT,
                        RENDER_COORDINATE_LIMIT};
  Canvas canvas{painter, intersection(area, limits), {}, {}, {}, painter.worldTransform(), painter.worldTransform()};
  if (canvas.visible.empty()) {
    painter.restore();
    return;
  }
  canvas.near = PixelBox{canvas.visible.left - 1, canvas.visible.top - 1, canvas.visible.right + 1,
                         canvas.visible.bottom + 1};
  // Under a plain scale and shift the grid's pixels are the device's own;
  // a rotated or sheared painter keeps its coordinates and Qt's rounding.
  const QTransform device = painter.deviceTransform();
  if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
    canvas.grid = DeviceGrid{device.m11(), device.m22(), device.dx(), device.dy(), stroke_width(device.m11()),
                             stroke_width(device.m22())};
    canvas.device_space = device.inverted() * painter.worldTransform();
    painter.setWorldTransform(canvas.device_space);
  }
  const DeviceGrid& grid = canvas.grid;
  canvas.device = PixelBox{grid.x(canvas.visible.left), grid.y(canvas.visible.top), grid.x(canvas.visible.right),
                           grid.y(canvas.visible.bottom)};
  // Qt takes rectangles in int.
  const long long INT_EDGE = 2'000'000'000;
  canvas.device = intersection(canvas.device, PixelBox{-INT_EDGE, -INT_EDGE, INT_EDGE, INT_EDGE});
  for (const DrawItem& item : items) render_item(canvas, item, staffs);
  painter.restore();
}

PixelBox drawing_bounds(std::span<const DrawItem> items, std::span<const Point> staffs) {
  PixelBox bounds;
  for (const DrawItem& item : items) bounds = united(bounds, item_box(item, staffs));
  return bounds;
}

}  // namespace kvl

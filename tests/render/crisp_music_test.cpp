// The music example painted offscreen at every scale factor and zoom a
// window can have: every staff line and bar line keeps one thickness along
// its length and from one line to the next, and at whole factors every cell
// of a glyph's mask becomes a block of pure black, with no grey anywhere.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/glyphs.h"
#include "graphics/render/render_drawing.h"
#include "reader/char_input.h"
#include "reader/input_file.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"
#include "toplevel/interpreter_thread.h"

namespace kvl {
namespace {

constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr QRgb WHITE = qRgb(255, 255, 255);

// The drawing examples/melody.kvl leaves in the store.
struct Music {
  std::vector<DrawItem> items;
  std::vector<Point> staffs;
};

const Music& melody() {
  static const Music music = [] {
    std::ifstream file(std::string(SOURCE_DIR) + "/examples/melody.kvl", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    Music drawn;
    run_on_interpreter_stack([&] {
      test::RecordingFrontEnd front_end;
      Session session;
      Interp I(front_end, session);
      set_current_file(I, std::make_unique<InputFile>("melody.kvl", text.str()));
      start_up(I);
      drawn.items = session.drawing.items();
      drawn.staffs = session.drawing.staffs();
    });
    return drawn;
  }();
  return music;
}

// A window's painting: the backing store has `ratio` device pixels per
// pixel, and the view scrolls by whole device pixels and then zooms.
struct Scale {
  double ratio;
  double zoom;
  int scroll;  // device pixels scrolled on both axes
};

QImage painted(const Music& music, const Scale& scale, PixelBox& area) {
  area = drawing_bounds(music.items, music.staffs);
  const double factor = scale.ratio * scale.zoom;
  QImage image(static_cast<int>(std::ceil(area.right * factor)), static_cast<int>(std::ceil(area.bottom * factor)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(scale.ratio);
  image.fill(WHITE);
  QPainter painter(&image);
  painter.translate(-scale.scroll / scale.ratio, -scale.scroll / scale.ratio);
  painter.scale(scale.zoom, scale.zoom);
  render_drawing(painter, music.items, music.staffs, area);
  return image;
}

struct Device {
  double factor;
  int scroll;
  long long at(long long drawing) const { return static_cast<long long>(std::floor(drawing * factor + 0.5)) - scroll; }
};

bool level(const DrawItem& item) { return item.kind == DRAW_PEN_LINE && item.y0 == item.y1; }
bool upright(const DrawItem& item) { return item.kind == DRAW_PEN_LINE && item.x0 == item.x1; }

// A rectangle of device pixels, edges included.
struct DeviceBox {
  long long left, top, right, bottom;
};

// The thicknesses of the level (or upright) lines of the drawing, measured
// at every device column (row) along each line where no glyph lies over it
// and no other line crosses it.
std::set<int> thicknesses(const QImage& image, const Music& music, const Device& device, bool across) {
  std::vector<DeviceBox> covered;
  for (const DrawItem& item : music.items) {
    if (const std::optional<PlacedGlyph> glyph = place_glyph(item.kind, item.x0, item.y0, music.staffs))
      covered.push_back({device.at(glyph->left) - 1, device.at(glyph->top) - 1,
                         device.at(glyph->left + glyph->mask->width) + 1,
                         device.at(glyph->top + glyph->mask->height) + 1});
    if (item.kind == DRAW_PEN_LINE)
      covered.push_back({device.at(std::min(item.x0, item.x1)) - 1, device.at(std::min(item.y0, item.y1)) - 1,
                         device.at(std::max(item.x0, item.x1) + 1) + 1,
                         device.at(std::max(item.y0, item.y1) + 1) + 1});
  }
  const long long reach = static_cast<long long>(std::ceil(2 * device.factor));
  const auto crossed = [&](const DrawItem& line, long long d, long long at) {
    for (const DeviceBox& box : covered) {
      const bool hit = across ? d >= box.left && d <= box.right && at + reach >= box.top && at - reach <= box.bottom
                              : d >= box.top && d <= box.bottom && at + reach >= box.left && at - reach <= box.right;
      // The line's own box does not count.
      const DeviceBox own{device.at(std::min(line.x0, line.x1)) - 1, device.at(std::min(line.y0, line.y1)) - 1,
                          device.at(std::max(line.x0, line.x1) + 1) + 1, device.at(std::max(line.y0, line.y1) + 1) + 1};
      if (hit && !(box.left == own.left && box.top == own.top && box.right == own.right && box.bottom == own.bottom))
        return true;
    }
    return false;
  };
  // Lines closer than this to another along them (the closing double bar)
  // merge at small zooms, so they are not measured.
  const auto alone = [&](const DrawItem& line) {
    for (const DrawItem& other : music.items)
      if (&other != &line && (across ? level(other) : upright(other)) &&
          std::abs((across ? other.y0 - line.y0 : other.x0 - line.x0)) < 4)
        return false;
    return true;
  };
  std::set<int> found;
  for (const DrawItem& item : music.items) {
    if (!(across ? level(item) : upright(item)) || !alone(item)) continue;
    const long long at = device.at(across ? item.y0 : item.x0);
    const long long from = device.at(across ? std::min(item.x0, item.x1) : std::min(item.y0, item.y1));
    const long long to = device.at(across ? std::max(item.x0, item.x1) : std::max(item.y0, item.y1));
    const auto black = [&](long long d, long long k) {
      const int x = static_cast<int>(across ? d : k);
      const int y = static_cast<int>(across ? k : d);
      return image.valid(x, y) && image.pixel(x, y) == BLACK;
    };
    for (long long d = from; d < to; ++d) {
      if (crossed(item, d, at)) continue;
      int run = 0;
      if (black(d, at)) {
        long long first = at;
        long long last = at;
        while (black(d, first - 1)) --first;
        while (black(d, last + 1)) ++last;
        run = static_cast<int>(last - first + 1);
      }
      found.insert(run);
    }
  }
  return found;
}

class CrispMusic : public ::testing::TestWithParam<Scale> {};

TEST_P(CrispMusic, EveryLineHasOneThicknessEverywhere) {
  const Scale scale = GetParam();
  PixelBox area;
  const QImage image = painted(melody(), scale, area);
  const Device device{scale.ratio * scale.zoom, scale.scroll};
  const int stroke = static_cast<int>(std::ceil(device.factor - 1e-6));
  EXPECT_EQ(thicknesses(image, melody(), device, true), std::set<int>{stroke}) << "staff lines";
  EXPECT_EQ(thicknesses(image, melody(), device, false), std::set<int>{stroke}) << "bar lines";
}

TEST_P(CrispMusic, GlyphInkIsSolidBlackAndNothingIsGrey) {
  const Scale scale = GetParam();
  PixelBox area;
  const QImage image = painted(melody(), scale, area);
  const Device device{scale.ratio * scale.zoom, scale.scroll};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_TRUE(pixel == BLACK || pixel == WHITE) << "grey at (" << x << ", " << y << ")";
    }
  // Every ink cell covers at least its own device pixels, so no stem or head
  // loses a pixel; at whole factors the cell is exactly a block of them.
  int glyphs = 0;
  for (const DrawItem& item : melody().items) {
    const std::optional<PlacedGlyph> glyph = place_glyph(item.kind, item.x0, item.y0, melody().staffs);
    if (!glyph) continue;
    ++glyphs;
    for (int row = 0; row < glyph->mask->height; ++row)
      for (int column = 0; column < glyph->mask->width; ++column) {
        if (!glyph->mask->ink(row, column)) continue;
        for (long long y = device.at(glyph->top + row); y < device.at(glyph->top + row + 1); ++y)
          for (long long x = device.at(glyph->left + column); x < device.at(glyph->left + column + 1); ++x)
            ASSERT_EQ(image.pixel(static_cast<int>(x), static_cast<int>(y)), BLACK)
                << "kind " << item.kind << " cell (" << column << ", " << row << ")";
      }
  }
  EXPECT_GT(glyphs, 15);
}

// The scale factors of screens (1, 1.25, 1.5, 2, 3), each with the view's
// zoom steps and a scroll position that is no multiple of anything.
std::vector<Scale> scales() {
  std::vector<Scale> all;
  for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
    for (double zoom : {1.0, 0.75, 1.1, 1.5, 2.0})
      for (int scroll : {0, 7}) all.push_back({ratio, zoom, scroll});
  return all;
}

INSTANTIATE_TEST_SUITE_P(ScalesAndZooms, CrispMusic, ::testing::ValuesIn(scales()),
                         [](const ::testing::TestParamInfo<Scale>& param) {
                           return "ratio" + std::to_string(static_cast<int>(param.param.ratio * 100)) + "_zoom" +
                                  std::to_string(static_cast<int>(param.param.zoom * 100)) + "_scroll" +
                                  std::to_string(param.param.scroll);
                         });

}  // namespace
}  // namespace kvl

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

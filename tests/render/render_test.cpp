// Drawing items painted offscreen into an image and checked pixel by pixel:
// glyph masks at their anchors, blanking boxes, pixel blocks, dots, lines,
// text boxes and the extent a picture needs.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "graphics/glyphs.h"
#include "graphics/render/render_drawing.h"

namespace kvl {
namespace {

constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr QRgb WHITE = qRgb(255, 255, 255);
constexpr QRgb RED = qRgb(255, 0, 0);
constexpr QRgb BLUE = qRgb(0, 0, 255);
constexpr QRgb CYAN = qRgb(0, 255, 255);
// What the image holds before the items are painted: any pixel still grey
// afterwards was left alone.
constexpr QRgb GREY = qRgb(128, 128, 128);

// Builds a DrawItem from only the fields the renderer reads for shapes and glyphs; x1, y1, style
// and shape default to zero, so a glyph or a dot needs only its kind and anchor. Fields such as
// pixels and text keep DrawItem's own defaults until a test sets them.
DrawItem item_of(int kind, int x0, int y0, int x1 = 0, int y1 = 0, int style = 0, int shape = 0) {
  DrawItem item;
  item.kind = kind;
  item.x0 = x0;
  item.y0 = y0;
  item.x1 = x1;
  item.y1 = y1;
  item.style = style;
  item.shape = shape;
  return item;
}

// Each test gets its own image, filled with the background before painting, so any pixel that
// still shows it was not touched. The 20-pixel fixed-pitch font is what text items are measured
// and drawn with.
QImage painted(const std::vector<DrawItem>& items, const std::vector<Point>& staffs = {}, int size = 80,
               QRgb background = GREY) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(20);
  font.setFixedPitch(true);
  painter.setFont(font);
  // The area is the whole image, so nothing is clipped away.
  render_drawing(painter, items, staffs, PixelBox{0, 0, size, size});
  return image;
}

// Ink of `rows` must be black at (left + column, top + row) and everything
// else in the box and around it the untouched background.
void expect_mask(const QImage& image, const std::vector<std::string>& rows, int left, int top) {
  // rows must not be empty: the width is read from the first row, and every row is taken to have
  // that width.
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows[0].size());
  // The scan runs two pixels past the mask on every side, so ink or white spilling out of the box
  // fails as well.
  for (int y = top - 2; y < top + height + 2; ++y) {
    for (int x = left - 2; x < left + width + 2; ++x) {
      const int r = y - top;
      const int c = x - left;
      // Only '#' is ink; a '.' cell must stay grey, so a note paints no white behind its mask.
      const bool ink = r >= 0 && r < height && c >= 0 && c < width && rows[r][c] == '#';
      EXPECT_EQ(image.pixel(x, y), ink ? BLACK : GREY) << "at (" << x << ", " << y << ")";
    }
  }
}

// --- glyphs ------------------------------------------------------------------

TEST(RenderGlyphs, WholeNoteAtItsAnchor) {
  // The 10 by 9 mask starts at (26, 36), so the anchor (30, 40) falls on column 4 of its middle
  // row.
  const QImage image = painted({item_of(GLYPH_WHOLE_NOTE, 30, 40)});
  expect_mask(image,
              {"...####...", "..##..##..", ".##....##.", "##......##", "##......##", "##......##",
               ".###..###.", "..##..##..", "...####..."},
              26, 36);
}

TEST(RenderGlyphs, SharpAtItsAnchor) {
  // The 6 by 18 mask starts at (27, 30), which puts the anchor on column 3, row 10.
  const QImage image = painted({item_of(GLYPH_SHARP, 30, 40)});
  expect_mask(image,
              {"....#.", "....#.", ".#..#.", ".#..#.", ".#..##", ".#####", "#####.", "##..#.", ".#..#.",
               ".#..#.", ".#..##", ".#.###", "#####.", "##..#.", ".#..#.", ".#..#.", ".#....", ".#...."},
              27, 30);
}

TEST(RenderGlyphs, FlatAtItsAnchor) {
  // The 5 by 14 mask starts at (28, 29), which puts the anchor on column 2, row 11.
  const QImage image = painted({item_of(GLYPH_FLAT, 30, 40)});
  expect_mask(image,
              {"#....", "#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####", "##..#",
               "#...#", "#..#.", "#.#..", "##..."},
              28, 29);
}

TEST(RenderGlyphs, TheClefCoversItsWholeBoxAndNothingMore) {
  // The clef's box is 32 by 64 with its top left corner at the anchor (5, 6), and every pixel in
  // it is painted black or white.
  const QImage image = painted({item_of(GLYPH_TREBLE_CLEF, 5, 6)});
  int black = 0;
  for (int y = 6; y < 70; ++y) {
    for (int x = 5; x < 37; ++x) {
      const QRgb pixel = image.pixel(x, y);
      EXPECT_TRUE(pixel == BLACK || pixel == WHITE) << "at (" << x << ", " << y << ")";
      black += pixel == BLACK;
    }
  }
  EXPECT_GT(black, 0);
  // Rows 9, 19, 29, 39 and 49 of the box are white across its whole width.
  for (int row : {9, 19, 29, 39, 49})
    for (int x = 5; x < 37; ++x) EXPECT_EQ(image.pixel(x, 6 + row), WHITE) << "staff row " << row;
  // The one-pixel frame just outside the box, columns 4 and 37 and rows 5 and 70, stays grey.
  for (int y = 5; y <= 70; ++y) {
    EXPECT_EQ(image.pixel(4, y), GREY);
    EXPECT_EQ(image.pixel(37, y), GREY);
  }
  for (int x = 4; x <= 37; ++x) {
    EXPECT_EQ(image.pixel(x, 5), GREY);
    EXPECT_EQ(image.pixel(x, 70), GREY);
  }
}

TEST(RenderGlyphs, StemmedNotesFollowTheStaffTable) {
  // A quarter note on the middle line of the staff at (0, 10) points down;
  // with no staff it points up.
  const QImage down = painted({item_of(GLYPH_QUARTER_NOTE, 40, 39)}, {{0, 10}});
  // Each probe sits 5 pixels to one side of the anchor and 25 to 30 pixels up or down, one where
  // the stem must be and one where it must not.
  EXPECT_EQ(down.pixel(35, 39 + 30), BLACK) << "stem on the left, below the head";
  EXPECT_EQ(down.pixel(45, 39 - 25), GREY);
  const QImage up = painted({item_of(GLYPH_QUARTER_NOTE, 40, 50)});
  EXPECT_EQ(up.pixel(45, 50 - 30), BLACK) << "stem on the right, above the head";
  EXPECT_EQ(up.pixel(35, 50 + 25), GREY);
}

// --- boxes and lines ---------------------------------------------------------

TEST(RenderShapes, ABoxBlanksWhatLiesBeneath) {
  // A red block (code 2) lies under everything, so the box's white is painted by the box and not
  // left over from the background.
  DrawItem block = item_of(DRAW_PIXELS, 0, 0, 60, 60);
  block.pixels.assign(60 * 60, 2);
  const QImage image = painted({block, item_of(DRAW_PEN_LINE, 0, 20, 70, 20),
                                item_of(DRAW_LINE, 10, 10, 40, 30, 0, 2)});
  // The box from (10, 10) to (40, 30) fills x 10 to 39 and y 10 to 29: its far edges are left out,
  // as a line leaves out its end point.
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 40; ++x) EXPECT_EQ(image.pixel(x, y), WHITE) << "at (" << x << ", " << y << ")";
  // The pen line along y 20 survives just outside the box, at x 9 and x 40.
  EXPECT_EQ(image.pixel(9, 20), BLACK);
  EXPECT_EQ(image.pixel(40, 20), BLACK);
  // (40, 30) is the box's excluded far corner, so the red beneath still shows there.
  EXPECT_EQ(image.pixel(9, 9), RED);
  EXPECT_EQ(image.pixel(40, 30), RED);
}

TEST(RenderShapes, ARectangleInTheCurrentPenHasABlackOutlineAndAWhiteInside) {
  // The corners are given far one first, and the box still comes out as x 10 to 29 and y 5 to 24,
  // with a one-pixel black edge and a white inside.
  const QImage image = painted({item_of(DRAW_LINE, 30, 25, 10, 5, -1, 1)});
  for (int y = 5; y < 25; ++y) {
    for (int x = 10; x < 30; ++x) {
      const bool edge = x == 10 || x == 29 || y == 5 || y == 24;
      EXPECT_EQ(image.pixel(x, y), edge ? BLACK : WHITE) << "at (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(image.pixel(30, 15), GREY);
  EXPECT_EQ(image.pixel(20, 25), GREY);
}

TEST(RenderShapes, LinesLeaveOutTheirEndPoint) {
  const QImage image = painted({item_of(DRAW_PEN_LINE, 5, 5, 15, 5), item_of(DRAW_PEN_LINE, 15, 10, 5, 10),
                                item_of(DRAW_PEN_LINE, 20, 5, 20, 15),
                                item_of(DRAW_PEN_LINE, 30, 30, 30, 30)});
  for (int x = 4; x <= 16; ++x) {
    // Drawn left to right, the line covers x 5 to 14; drawn right to left from 15 to 5, it covers
    // 15 down to 6, because the end point is left out either way.
    EXPECT_EQ(image.pixel(x, 5), x >= 5 && x < 15 ? BLACK : GREY) << x;
    EXPECT_EQ(image.pixel(x, 10), x > 5 && x <= 15 ? BLACK : GREY) << x;
  }
  for (int y = 4; y <= 16; ++y) EXPECT_EQ(image.pixel(20, y), y >= 5 && y < 15 ? BLACK : GREY) << y;
  EXPECT_EQ(image.pixel(30, 30), GREY) << "a line to its own start paints nothing";
}

TEST(RenderShapes, ADiagonalLineRunsFromItsStartTowardsItsEnd) {
  const QImage image = painted({item_of(DRAW_PEN_LINE, 10, 10, 20, 20)});
  // Ten pixels, (10, 10) to (19, 19), with no extra pixel beside any of them, as the grey at (11,
  // 10) checks.
  for (int d = 0; d < 10; ++d) EXPECT_EQ(image.pixel(10 + d, 10 + d), BLACK) << d;
  EXPECT_EQ(image.pixel(20, 20), GREY);
  EXPECT_EQ(image.pixel(11, 10), GREY);
}

TEST(RenderShapes, Kind1LinesUseTheWhitePenForStyle0AndTheCurrentPenOtherwise) {
  const QImage image =
      painted({item_of(DRAW_LINE, 5, 5, 15, 5, 0, 0), item_of(DRAW_LINE, 5, 8, 15, 8, -1, 0)});
  EXPECT_EQ(image.pixel(10, 5), WHITE);
  EXPECT_EQ(image.pixel(10, 8), BLACK);
}

TEST(RenderShapes, TheHighlightLineIsCyan) {
  // The highlight is one pixel high, and like the other lines it leaves out its end at x 25.
  const QImage image = painted({item_of(DRAW_HIGHLIGHT, 5, 12, 25, 12)});
  for (int x = 5; x < 25; ++x) EXPECT_EQ(image.pixel(x, 12), CYAN) << x;
  EXPECT_EQ(image.pixel(25, 12), GREY);
  EXPECT_EQ(image.pixel(15, 11), GREY);
  EXPECT_EQ(image.pixel(15, 13), GREY);
}

TEST(RenderShapes, ADotIsTwoPixelsWideAndThreeHigh) {
  // A dot at (20, 30) covers columns 19 and 20 and rows 29 to 31: one column to the left of the
  // anchor and one row on either side.
  const QImage image = painted({item_of(DRAW_DOT, 20, 30)});
  for (int y = 27; y <= 33; ++y) {
    for (int x = 17; x <= 22; ++x) {
      const bool ink = (x == 19 || x == 20) && y >= 29 && y <= 31;
      EXPECT_EQ(image.pixel(x, y), ink ? BLACK : GREY) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST(RenderShapes, LaterItemsCoverEarlierOnes) {
  const QImage image = painted({item_of(GLYPH_WHOLE_NOTE, 20, 20), item_of(DRAW_LINE, 10, 10, 30, 30, 0, 2),
                                item_of(DRAW_DOT, 20, 20)});
  // (16, 19) is ink in the note's mask (row 3, column 0 from its top left at (16, 16)), and the
  // later white box over it wins.
  EXPECT_EQ(image.pixel(16, 19), WHITE) << "the box hides the note";
  EXPECT_EQ(image.pixel(20, 20), BLACK) << "the dot lies on the box";
}

// --- pixel blocks ------------------------------------------------------------

TEST(RenderPixels, ColourCodes) {
  // Read row by row into a 5 by 2 block; the colours are listed in the same order, with 15, 20 and
  // 255 all coming out black.
  const std::vector<std::uint8_t> codes = {0, 1, 9, 2, 14, 15, 20, 255, 5, 9};
  const QRgb colours[] = {BLACK, BLUE, CYAN, RED, RED, BLACK, BLACK, BLACK, RED, CYAN};
  // x1 and y1 give the block's width and height, so code i lands at (10 + i % 5, 20 + i / 5).
  DrawItem block = item_of(DRAW_PIXELS, 10, 20, 5, 2);
  block.pixels = codes;
  const QImage image = painted({block});
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(image.pixel(10 + i % 5, 20 + i / 5), colours[i]) << "code " << int(codes[i]);
  }
  // Nothing is painted past the fifth column, below the second row, or left of the block.
  EXPECT_EQ(image.pixel(15, 20), GREY);
  EXPECT_EQ(image.pixel(10, 22), GREY);
  EXPECT_EQ(image.pixel(9, 20), GREY);
}

TEST(RenderPixels, AnUntouchedGridIsACyanSquare) {
  DrawItem block = item_of(DRAW_PIXELS, 4, 4, 32, 32);
  block.pixels.assign(32 * 32, 9);
  const QImage image = painted({block});
  for (int y = 4; y < 36; ++y)
    for (int x = 4; x < 36; ++x) ASSERT_EQ(image.pixel(x, y), CYAN) << "at (" << x << ", " << y << ")";
}

// --- text --------------------------------------------------------------------

TEST(RenderText, FourteenWhiteLinesUnderAnEmptyText) {
  // An empty text still blanks a box 19 pixels wide (x 10 to 28) and 14 rows high (y 21 to 34),
  // starting one row below its anchor.
  const QImage image = painted({item_of(DRAW_TEXT, 10, 20)});
  for (int y = 19; y <= 36; ++y) {
    for (int x = 8; x <= 31; ++x) {
      const bool blank = x >= 10 && x < 29 && y >= 21 && y <= 34;
      EXPECT_EQ(image.pixel(x, y), blank ? WHITE : GREY) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST(RenderText, TextStaysInsideItsBox) {
  DrawItem text = item_of(DRAW_TEXT, 10, 10);
  text.text = "WWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWWWWWWWWWWWW";
  // On a white background, any pixel that is not white counts as ink.
  const QImage image = painted({text}, {}, 200, WHITE);
  int ink = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (image.pixel(x, y) == WHITE) continue;
      // Four rows of twenty wide letters must be clipped to the text box, 100 by 50 from the
      // anchor.
      EXPECT_TRUE(x >= 10 && x < 110 && y >= 10 && y < 60) << "ink at (" << x << ", " << y << ")";
      ++ink;
    }
  }
  EXPECT_GT(ink, 0);
}

// --- extent ------------------------------------------------------------------

TEST(DrawingBounds, CoverEveryPaintedPixel) {
  EXPECT_TRUE(drawing_bounds({}, {}).empty());
  // An item of kind 14 and a line to its own start paint nothing, so they add nothing to the
  // bounds.
  const std::vector<DrawItem> unpainted = {item_of(14, 5, 5), item_of(DRAW_PEN_LINE, 3, 3, 3, 3)};
  EXPECT_TRUE(drawing_bounds(unpainted, {}).empty());

  const std::vector<DrawItem> items = {item_of(DRAW_DOT, 10, 10), item_of(GLYPH_WHOLE_NOTE, 100, 50)};
  const PixelBox box = drawing_bounds(items, {});
  // The dot reaches one pixel left and up to (9, 9); the note's mask runs from (96, 46) to (106,
  // 55); right and bottom are exclusive.
  EXPECT_EQ(box.left, 9);
  EXPECT_EQ(box.top, 9);
  EXPECT_EQ(box.right, 106);
  EXPECT_EQ(box.bottom, 55);

  // A text item's bounds are its 100 by 50 box from the anchor: -5 + 100 gives 95 and 7 + 50 gives
  // 57.
  const PixelBox text = drawing_bounds(std::vector<DrawItem>{item_of(DRAW_TEXT, -5, 7)}, {});
  EXPECT_EQ(text.left, -5);
  EXPECT_EQ(text.top, 7);
  EXPECT_EQ(text.right, 95);
  EXPECT_EQ(text.bottom, 57);
}

TEST(DrawingBounds, FarCoordinatesDoNotOverflow) {
  // The bounds are wider than int: the exclusive right edge is one past the largest int.
  const std::vector<DrawItem> items = {item_of(DRAW_PEN_LINE, 2147483647, 2147483647, -2147483647 - 1, 0)};
  const PixelBox box = drawing_bounds(items, {});
  EXPECT_EQ(box.left, -2147483648LL);
  EXPECT_EQ(box.right, 2147483648LL);
  // Painting such a line into the small image must still work and leave an 80-pixel image.
  const QImage image = painted(items);
  EXPECT_EQ(image.width(), 80);
}

TEST(RenderDrawing, OnlyTheAreaGivenIsPainted) {
  QImage image(80, 80, QImage::Format_RGB32);
  image.fill(GREY);
  QPainter painter(&image);
  const std::vector<DrawItem> items = {item_of(DRAW_PEN_LINE, 0, 10, 80, 10), item_of(DRAW_LINE, 0, 20, 80, 60, 0, 2)};
  // The area is x 20 to 49 and y 0 to 39; both items are clipped to it, exclusive edges included.
  render_drawing(painter, items, {}, PixelBox{20, 0, 50, 40});
  painter.end();
  EXPECT_EQ(image.pixel(19, 10), GREY);
  EXPECT_EQ(image.pixel(20, 10), BLACK);
  EXPECT_EQ(image.pixel(49, 10), BLACK);
  EXPECT_EQ(image.pixel(50, 10), GREY);
  EXPECT_EQ(image.pixel(30, 39), WHITE);
  EXPECT_EQ(image.pixel(30, 40), GREY);
}

TEST(RenderDrawing, ATranslatedPainterShiftsEveryItem) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(GREY);
  QPainter painter(&image);
  // Once the painter is translated, the area is given in drawing coordinates, so the dot at (105,
  // 105) lands on device (5, 5) and covers x 4 to 5 and y 4 to 6.
  painter.translate(-100, -100);
  const std::vector<DrawItem> items = {item_of(DRAW_DOT, 105, 105)};
  render_drawing(painter, items, {}, PixelBox{100, 100, 120, 120});
  painter.end();
  EXPECT_EQ(image.pixel(4, 4), BLACK);
  EXPECT_EQ(image.pixel(5, 6), BLACK);
  EXPECT_EQ(image.pixel(6, 5), GREY);
}

}  // namespace
}  // namespace kvl

// Painting needs a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
  // The platform is picked when the application is built, so the variable must be set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

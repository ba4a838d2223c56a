// The glyph masks and their placement: which staff a note belongs to and
// where its stem points, the size and anchor of every glyph, the exact small
// masks, and the shape rules of the larger ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "graphics/glyphs.h"

namespace kvl {
namespace {

// Renders a mask as one string per row, '#' for ink and '.' for none, so expected shapes can be
// written as pictures.
std::vector<std::string> rows_of(const GlyphMask& mask) {
  std::vector<std::string> rows;
  for (int r = 0; r < mask.height; ++r) {
    std::string row;
    for (int c = 0; c < mask.width; ++c) row += mask.ink(r, c) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Places the glyph and returns its mask. If nothing is placed it records a failure and returns an
// empty 0x0 mask, so the calling test keeps running and its row checks see nothing.
const GlyphMask& mask_at(int kind, int x, int y, const std::vector<Point>& staffs = {}) {
  static const GlyphMask none{0, 0, nullptr, false};
  const std::optional<PlacedGlyph> placed = place_glyph(kind, x, y, staffs);
  EXPECT_TRUE(placed) << "kind " << kind;
  return placed ? *placed->mask : none;
}

// True when no column of the row has ink.
bool row_blank(const GlyphMask& mask, int row) {
  for (int c = 0; c < mask.width; ++c)
    if (mask.ink(row, c)) return false;
  return true;
}

// --- stem direction ----------------------------------------------------------

struct StemCase {
  const char* what;
  // The staff table as (sx, sy) points, each marking a staff's left edge and row.
  std::vector<Point> staffs;
  int x, y;
  bool up;
};

// Only a staff whose sx is strictly less than the note's x counts, and the largest such sx
// decides. With none, the stem goes up. For the staff at (100, 200), rows 167 to 229 (33 above to
// 29 below) give a down stem and row 230 gives up. Row 166 gets the default up stem. The nearer
// staff still decides 91 rows below it: for (50, 209), row 300 goes up. At 92 rows below, the next
// staff to the left decides instead. When two staffs share sx, the one entered first decides.
TEST(StemDirection, FollowsTheStaffToTheLeftOfTheNote) {
  const StemCase cases[] = {
      {"no staff at all", {}, 150, 229, true},
      {"staffs only to the right", {{200, 200}}, 150, 229, true},
      {"on the middle line", {{100, 200}}, 150, 229, false},
      {"a row below the middle line", {{100, 200}}, 150, 230, true},
      {"high above the staff", {{100, 200}}, 150, 167, false},
      {"just above the staff's reach", {{100, 200}}, 150, 166, true},
      {"x equal to the staff's sx", {{100, 200}}, 100, 229, true},
      {"one pixel right of sx", {{100, 200}}, 101, 229, false},
      {"nearest staff to the left decides", {{10, 200}, {60, 140}}, 150, 229, true},
      {"nearest staff decides, either order", {{60, 140}, {10, 200}}, 150, 229, true},
      {"lowest row of the nearer staff's reach", {{10, 300}, {50, 209}}, 60, 300, true},
      {"one row beyond it the farther staff decides", {{10, 300}, {50, 208}}, 60, 300, false},
      {"equal sx: the first staff decides (up)", {{100, 100}, {100, 150}}, 150, 140, true},
      {"equal sx: the first staff decides (down)", {{100, 150}, {100, 100}}, 150, 140, false},
  };
  for (const StemCase& c : cases) EXPECT_EQ(stem_up(c.x, c.y, c.staffs), c.up) << c.what;
}

// Subtracting these coordinates in int would overflow. A note at the very top must still be far
// above the staff and get an up stem, and a note on the staff's own row must get a down stem.
TEST(StemDirection, ExtremeCoordinatesDoNotOverflow) {
  const std::vector<Point> staffs = {{-2147483647 - 1, 2147483647}};
  EXPECT_TRUE(stem_up(2147483647, -2147483647 - 1, staffs));
  EXPECT_FALSE(stem_up(2147483647, 2147483647, staffs));
}

// --- sizes and anchors -------------------------------------------------------

struct PlacementCase {
  const char* what;
  int kind;
  // The staff at (0, 100) lies left of x = 50. A y of 140 is 40 below it and gives an up stem; 120
  // is 20 below and gives a down stem.
  int y;  // the note's row; the staff below is at (0, 100)
  int width, height;
  int dx, dy;  // top-left corner relative to the item
};

// place_glyph puts the mask's top-left at the item's x + dx and y + dy. Up-stem notes hang their
// mask above the head, for example a quarter note at y 140 gets top 98 (140 - 42). Down-stem notes
// start 5 rows above it. The down eighth note uses a narrower, shorter mask than the up one.
TEST(GlyphPlacement, SizesAndAnchors) {
  const std::vector<Point> staff = {{0, 100}};
  const PlacementCase cases[] = {
      {"treble clef", GLYPH_TREBLE_CLEF, 100, 32, 64, 0, 0},
      {"quarter note, stem up", GLYPH_QUARTER_NOTE, 140, 16, 48, -5, -42},
      {"quarter note, stem down", GLYPH_QUARTER_NOTE, 120, 16, 48, -5, -5},
      {"eighth note, stem up", GLYPH_EIGHTH_NOTE, 140, 20, 48, -5, -42},
      {"eighth note, stem down", GLYPH_EIGHTH_NOTE, 120, 16, 41, -10, -5},
      {"quarter rest", GLYPH_QUARTER_REST, 130, 8, 36, -4, -20},
      {"half note, stem up", GLYPH_HALF_NOTE, 140, 12, 40, -5, -35},
      {"half note, stem down", GLYPH_HALF_NOTE, 120, 12, 40, -7, -5},
      {"sharp", GLYPH_SHARP, 120, 6, 18, -3, -10},
      {"flat", GLYPH_FLAT, 120, 5, 14, -2, -11},
      {"eighth rest", GLYPH_EIGHTH_REST, 130, 10, 16, -5, -8},
      {"whole note", GLYPH_WHOLE_NOTE, 120, 10, 9, -4, -4},
      {"tie", GLYPH_TIE, 120, 26, 10, -13, -17},
  };
  for (const PlacementCase& c : cases) {
    const std::optional<PlacedGlyph> placed = place_glyph(c.kind, 50, c.y, staff);
    ASSERT_TRUE(placed) << c.what;
    EXPECT_EQ(placed->mask->width, c.width) << c.what;
    EXPECT_EQ(placed->mask->height, c.height) << c.what;
    EXPECT_EQ(placed->left, 50 + c.dx) << c.what;
    EXPECT_EQ(placed->top, c.y + c.dy) << c.what;
  }
}

// These kinds, including the line, text and dot kinds and the unused 14, 21 and a negative number,
// return no placement at all.
TEST(GlyphPlacement, KindsWithoutAGlyphPlaceNothing) {
  for (int kind : {0, 1, 4, 9, 14, 21, -10}) EXPECT_FALSE(place_glyph(kind, 0, 0, {})) << kind;
}

// Kinds 10 to 20 except 14 all place a glyph, and only the treble clef's mask is marked opaque.
TEST(GlyphPlacement, OnlyTheClefCoversItsBackground) {
  for (int kind = 10; kind <= 20; ++kind) {
    if (kind == 14) continue;
    EXPECT_EQ(mask_at(kind, 0, 0).opaque, kind == GLYPH_TREBLE_CLEF) << kind;
  }
}

// --- the exact masks -------------------------------------------------------------

TEST(GlyphMasks, WholeNote) {
  const std::vector<std::string> expected = {
      "...####...", "..##..##..", ".##....##.", "##......##", "##......##",
      "##......##", ".###..###.", "..##..##..", "...####...",
  };
  EXPECT_EQ(rows_of(mask_at(GLYPH_WHOLE_NOTE, 0, 0)), expected);
}

TEST(GlyphMasks, Sharp) {
  const std::vector<std::string> expected = {
      "....#.", "....#.", ".#..#.", ".#..#.", ".#..##", ".#####", "#####.", "##..#.", ".#..#.",
      ".#..#.", ".#..##", ".#.###", "#####.", "##..#.", ".#..#.", ".#..#.", ".#....", ".#....",
  };
  EXPECT_EQ(rows_of(mask_at(GLYPH_SHARP, 0, 0)), expected);
}

TEST(GlyphMasks, Flat) {
  const std::vector<std::string> expected = {
      "#....", "#....", "#....", "#....", "#....", "#....", "#....",
      "#....", "#####", "##..#", "#...#", "#..#.", "#.#..", "##...",
  };
  EXPECT_EQ(rows_of(mask_at(GLYPH_FLAT, 0, 0)), expected);
}

// An arch two pixels thick from the bottom corners to a flat top of four
// pixels, over an empty last row.
TEST(GlyphMasks, Tie) {
  // The tie is 26 wide and 10 tall. Row 0 is one run of four ink pixels at columns 11 to 14. Rows
  // 1 to 8 each hold two strokes of two pixels that move outward row by row. Row 9 is blank.
  const GlyphMask& tie = mask_at(GLYPH_TIE, 0, 0);
  const std::vector<std::string> rows = rows_of(tie);
  EXPECT_EQ(rows[0], "...........####...........");
  EXPECT_EQ(rows[8], "##......................##");
  EXPECT_EQ(rows[9], "..........................");
  for (int r = 0; r <= 8; ++r) {
    const std::string& row = rows[r];
    const std::size_t first = row.find('#');
    ASSERT_NE(first, std::string::npos) << "row " << r;
    // The leftmost ink of every row from 0 to 8 begins a run at least two pixels wide.
    EXPECT_EQ(row.substr(first, 2), "##") << "row " << r;
    if (r > 0) {
      // Row 0 is left out of these checks because its four pixels form a single run with no row
      // above it.
      EXPECT_EQ(std::count(row.begin(), row.end(), '#'), 4) << "row " << r;
      EXPECT_LT(first, rows[r - 1].find('#')) << "the arch rises towards row 0, row " << r;
    }
    // Every row must read the same reversed, so the right stroke mirrors the left one.
    std::string mirrored(row.rbegin(), row.rend());
    EXPECT_EQ(row, mirrored) << "row " << r;
  }
}

// --- shape rules of the larger masks ---------------------------------------------

TEST(GlyphMasks, TheClefLeavesTheStaffLineRowsBlank) {
  // Rows 9 to 49, ten apart, carry no ink, while rows between and below them do.
  const GlyphMask& clef = mask_at(GLYPH_TREBLE_CLEF, 0, 0);
  for (int row : {9, 19, 29, 39, 49}) EXPECT_TRUE(row_blank(clef, row)) << row;
  for (int row : {0, 20, 40, 55, 63}) EXPECT_FALSE(row_blank(clef, row)) << row;
}

// An up stem is a single column at x 10 from row 7 to row 36 above a head in the bottom rows. A
// down stem is column 0 from row 11 to row 40 below a head in the top rows, with rows 41 to 47
// empty.
TEST(GlyphMasks, QuarterNoteStems) {
  const GlyphMask& up = mask_at(GLYPH_QUARTER_NOTE, 50, 140, {{0, 100}});
  for (int r = 0; r < 7; ++r) EXPECT_TRUE(row_blank(up, r)) << r;
  for (int r = 7; r < 37; ++r) EXPECT_EQ(rows_of(up)[r], "..........#.....") << r;
  EXPECT_TRUE(up.ink(42, 0) && up.ink(42, 5)) << "the head fills the bottom rows";

  const GlyphMask& down = mask_at(GLYPH_QUARTER_NOTE, 50, 120, {{0, 100}});
  for (int r = 11; r <= 40; ++r) EXPECT_EQ(rows_of(down)[r], "#...............") << r;
  for (int r = 41; r < 48; ++r) EXPECT_TRUE(row_blank(down, r)) << r;
  EXPECT_TRUE(down.ink(5, 0) && down.ink(5, 10)) << "the head fills the top rows";
}

// Half notes have a one-pixel stem in the outer column and a head whose middle pixel is blank.
TEST(GlyphMasks, HalfNoteStemsAndHollowHeads) {
  const GlyphMask& up = mask_at(GLYPH_HALF_NOTE, 50, 140, {{0, 100}});
  for (int r = 0; r < 30; ++r) EXPECT_EQ(rows_of(up)[r], "...........#") << r;
  EXPECT_FALSE(up.ink(35, 5)) << "hollow head";

  const GlyphMask& down = mask_at(GLYPH_HALF_NOTE, 50, 120, {{0, 100}});
  for (int r = 10; r < 40; ++r) EXPECT_EQ(rows_of(down)[r], "#...........") << r;
  EXPECT_FALSE(down.ink(5, 6)) << "hollow head";
}

// The eighth note's stem is checked by column alone, since the flag shares rows with it and
// reaches further right.
TEST(GlyphMasks, EighthNoteStems) {
  const GlyphMask& up = mask_at(GLYPH_EIGHTH_NOTE, 50, 140, {{0, 100}});
  for (int r = 0; r < 37; ++r) EXPECT_TRUE(up.ink(r, 10)) << r;
  EXPECT_TRUE(up.ink(10, 17)) << "the flag reaches out to the right";

  const GlyphMask& down = mask_at(GLYPH_EIGHTH_NOTE, 50, 120, {{0, 100}});
  for (int r = 5; r <= 40; ++r) EXPECT_TRUE(down.ink(r, 5)) << r;
  EXPECT_TRUE(down.ink(30, 13)) << "the flag reaches out to the right";
}

}  // namespace
}  // namespace kvl

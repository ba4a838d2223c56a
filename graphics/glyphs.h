// The music glyphs as pixel masks, the stem direction of notes and where an
// item's glyph lands: data and arithmetic only, shared by the music built-ins
// and every renderer.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "graphics/draw_store.h"

namespace kvl {

// Drawing-item kinds of the music glyphs; no built-in produces kind 14.
enum GlyphKind {
  GLYPH_TREBLE_CLEF = DRAW_CLEF,
  GLYPH_QUARTER_NOTE = 11,
  GLYPH_EIGHTH_NOTE = 12,
  GLYPH_QUARTER_REST = 13,
  GLYPH_HALF_NOTE = 15,
  GLYPH_SHARP = 16,
  GLYPH_FLAT = 17,
  GLYPH_EIGHTH_REST = 18,
  GLYPH_WHOLE_NOTE = 19,
  GLYPH_TIE = 20,
};

// A glyph's pixels, row by row from the top: '#' is ink, '.' background.
struct GlyphMask {
  int width;
  int height;
  const std::string_view* rows;  // height rows of width characters
  bool opaque;                   // background cells are painted white too

  bool ink(int row, int column) const { return rows[row][column] == '#'; }
};

// A glyph placed for one drawing item: its mask and the pixel of its top-left cell.
struct PlacedGlyph {
  const GlyphMask* mask;
  int left;
  int top;
};

// The staff an item at (x, y) belongs to: the one nearest to its left
// (greatest sx < x, the earlier of equal ones) whose rows sy - 33 to sy + 91
// hold y. Its index in staffs, or -1 when the item is on no staff.
int owning_staff(int x, int y, std::span<const Point> staffs);

// Whether a stemmed note at (x, y) points its stem up: notes below their
// staff's middle line (y - sy > 29) and notes on no staff point up.
bool stem_up(int x, int y, std::span<const Point> staffs);

// The glyph of a kind-10-to-20 item at (x, y); nothing for kind 14 and for
// kinds that are not glyphs. Stemmed notes consult the staff table.
std::optional<PlacedGlyph> place_glyph(int kind, int x, int y, std::span<const Point> staffs);

}  // namespace kvl

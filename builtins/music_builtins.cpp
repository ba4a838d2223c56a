// The music action built-ins. They take no arguments and fail outside a
// drawing context; toon, which also declares a staff, lives with the other
// drawing built-ins.
#include "builtins/music_builtins.h"

#include "core/front_end.h"
#include "graphics/glyphs.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

int place_glyph_item(Interp& I, GlyphKind kind) {
  if (!I.draw.drawOwner) return 0;
  I.session.drawing.append_glyph(kind, I.draw.originX, I.draw.originY);
  I.front_end.drawing_changed();
  return 1;
}

}  // namespace

int bi_shibunonpu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_QUARTER_NOTE); }

int bi_hachibunonpu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_EIGHTH_NOTE); }

int bi_shibunkyufu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_QUARTER_REST); }

int bi_nibunonpu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_HALF_NOTE); }

int bi_sharp(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_SHARP); }

int bi_flat(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_FLAT); }

int bi_hachibunkyufu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_EIGHTH_REST); }

int bi_zenonpu(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_WHOLE_NOTE); }

int bi_tie(Interp& I, TermRef, Environment) { return place_glyph_item(I, GLYPH_TIE); }

}  // namespace kvl

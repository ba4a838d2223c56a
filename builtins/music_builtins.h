// The music action built-ins: notes, rests, accidentals and the tie, each
// placed as a glyph item at the origin of the running drawing context.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_shibunonpu(Interp& I, TermRef item, Environment env);
int bi_hachibunonpu(Interp& I, TermRef item, Environment env);
int bi_shibunkyufu(Interp& I, TermRef item, Environment env);
int bi_nibunonpu(Interp& I, TermRef item, Environment env);
int bi_sharp(Interp& I, TermRef item, Environment env);
int bi_flat(Interp& I, TermRef item, Environment env);
int bi_hachibunkyufu(Interp& I, TermRef item, Environment env);
int bi_zenonpu(Interp& I, TermRef item, Environment env);
int bi_tie(Interp& I, TermRef item, Environment env);

}  // namespace kvl

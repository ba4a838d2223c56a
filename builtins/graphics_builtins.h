// The drawing action built-ins and getp.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// box, draw, move, region and toon return 0 outside a drawing context; point and scrollToPosition
// do not check for one.
int bi_point(Interp& I, TermRef item, Environment env);
int bi_box(Interp& I, TermRef item, Environment env);
int bi_draw(Interp& I, TermRef item, Environment env);
int bi_move(Interp& I, TermRef item, Environment env);
int bi_region(Interp& I, TermRef item, Environment env);
int bi_toon(Interp& I, TermRef item, Environment env);
int bi_scrollToPosition(Interp& I, TermRef item, Environment env);
int bi_addBuf(Interp& I, TermRef item, Environment env);
// getp alone unifies its results, with the point nearest the last captured click.
int bi_getp(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

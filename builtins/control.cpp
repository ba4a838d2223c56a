// Cut: removes the alternatives of the goal whose clause contains the cut and
// of every goal called since.
#include "builtins/control.h"

#include "toplevel/interp.h"

namespace kvl {

// The frame that owns an environment sits right before its first cell. The
// query's own environment has no frame: a cut there removes every frame.
int bi_cut(Interp& I, TermRef, Environment env) {
  Frame*& frame_top = I.engine.frame_top;
  if (env == I.ws.query_env) frame_top = nullptr;
  else frame_top = frame_of(env)->previous;
  update_untrailed_range(I);
  return 1;
}

}  // namespace kvl

// Construction of the interpreter object.
#include "toplevel/interp.h"

namespace kvl {

Interp::Interp(FrontEnd& fe, Session& s, HeapLimits heap_limits)
    : front_end(fe), session(s), ws(heap_limits) {}

}  // namespace kvl

// The second half of the "=" operator: the goals of the two top values become
// a clause put in front of its predicate, and facts of next, next2, nextlabel
// and at draw what they describe.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Builds and stores the clause. `left` is the defined value, `assert_slot`
// the output of the $assert goal, D the stack depth the operator started at.
// As an action the clause is copied into persistent storage. Returns 1 when
// a clause was stored.
int make_definition(Interp& I, Word left, Word* assert_slot, int D, bool as_action);

}  // namespace kvl

// Functional mode: definitions ‘f(X) = rhs.’ stored on their atom, and
// expressions ‘expr.’ evaluated by rewriting and written back.
#pragma once

#include <utility>

#include "core/workspace.h"

namespace kvl {

struct Interp;

void functional_step(Interp& I);

// Rewrites (t, e) until no definition matches: arguments first, the first
// matching definition in list order wins, its right side is rewritten in turn.
// A term grown too deep to match ends the evaluation of the whole expression
// with its one report (functional_step catches it).
std::pair<TermRef, Environment> rewrite(Interp& I, TermRef t, Environment e);

}  // namespace kvl

// Action built-ins that drive the interactive evaluator from an action list:
// makeTerm, assertEq, addTerm and addVar.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_makeTerm(Interp& I, TermRef item, Environment env);
int bi_assertEq(Interp& I, TermRef item, Environment env);
int bi_addTerm(Interp& I, TermRef item, Environment env);
int bi_addVar(Interp& I, TermRef item, Environment env);

}  // namespace kvl

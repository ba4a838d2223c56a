// Built-ins that make terms and clauses: the predicates asserta(C) and
// T =.. L, and the actions that drive the interactive evaluator from an
// action list: makeTerm, assertEq, addTerm and addVar.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_asserta(Interp& I, TermRef goal, Environment env);
int bi_univ(Interp& I, TermRef goal, Environment env);

int bi_makeTerm(Interp& I, TermRef item, Environment env);
int bi_assertEq(Interp& I, TermRef item, Environment env);
int bi_addTerm(Interp& I, TermRef item, Environment env);
int bi_addVar(Interp& I, TermRef item, Environment env);

}  // namespace kvl

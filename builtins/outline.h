// The outline built-ins: an indentation level handed down a tree, and nodes
// printed as indented lines.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_startO(Interp& I, TermRef goal, Environment env);
int bi_joinO(Interp& I, TermRef goal, Environment env);
int bi_shiftO(Interp& I, TermRef goal, Environment env);
int bi_appendO(Interp& I, TermRef goal, Environment env);
int bi_bottomO(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

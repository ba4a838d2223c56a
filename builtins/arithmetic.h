// The arithmetic and comparison built-ins.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Each returns 0 to fail and unifies argument 1 with argument 2 op argument 3.
int bi_bplus(Interp& I, TermRef goal, Environment env);
int bi_bminus(Interp& I, TermRef goal, Environment env);
int bi_btimes(Interp& I, TermRef goal, Environment env);
int bi_bdivide(Interp& I, TermRef goal, Environment env);
// Succeeds, giving 1, when argument 2 is at least argument 3.
int bi_bgreater(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

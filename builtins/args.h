// Fetch-and-check helpers for the arguments of built-in goals and action
// items. A handler fetches its arguments at entry through these and returns 0
// when one is missing or of the wrong kind. Arguments count from 1.
#pragma once

#include <cstdint>
#include <utility>

#include "core/eval_int.h"
#include "core/workspace.h"

namespace kvl {

struct Interp;

// Argument k of goal, or null when the goal has fewer arguments.
inline TermRef argument_slot(TermRef goal, int k) {
  for (int i = 1; i < k; ++i)
    if (!goal[i]) return nullptr;
  return argument(goal, k);
}

// Argument k evaluated by eval_int (an integer, an arithmetic term or an atom
// named by digits); false when it is missing or does not evaluate. Under a
// null env a variable argument does not evaluate.
inline bool arg_int(Interp& I, TermRef goal, int k, Environment env, std::int32_t& out) {
  const TermRef t = argument_slot(goal, k);
  return t && eval_int(I, t, env, out);
}

// Argument k followed through its bindings: the term record it stands for and
// the environment that record's variables are read in. The record is null
// when the argument is missing or unbound.
std::pair<TermRef, Environment> arg_bound(Interp& I, TermRef goal, int k, Environment env);

// The text of argument k when it is bound to a string, else null.
const char* arg_string(Interp& I, TermRef goal, int k, Environment env);

// The head word of argument k when it is bound to an atom or a compound term
// (its functor), else 0.
Word arg_atom(Interp& I, TermRef goal, int k, Environment env);

}  // namespace kvl

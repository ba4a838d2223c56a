// Clause heads translated into a flat sequence of "get" steps, one per head
// argument (and per argument of a compound or list cell in the head), run in
// place of the general unify when a goal is matched against the head.
#pragma once

#include <cstdint>
#include <vector>

#include "core/workspace.h"

namespace kvl {

struct Interp;

enum HeadOpCode : std::uint8_t {
  GET_VOID,       // "_": matches anything, binds nothing
  GET_FIRST_VAR,  // first occurrence of a clause variable: takes the goal's argument as it is
  GET_VAR,        // later occurrence of a clause variable
  GET_ATOM,       // an atom or the empty list (head word, no arguments)
  GET_INT,        // an integer
  GET_STRUCT,     // a compound or list cell; the steps of its arguments follow
  GET_GENERAL,    // anything else (strings, image references, deep terms): the general unify
};

struct HeadOp {
  HeadOpCode code;
  bool last;              // the last argument of its record
  std::uint16_t var;      // GET_FIRST_VAR, GET_VAR: local variable number
  std::uint32_t skip;     // GET_STRUCT: steps of its arguments, all levels
  Word word;              // GET_ATOM, GET_STRUCT: head word; GET_INT: the value
  TermRef term;           // the head's argument as it stands in the clause
};

// The steps of one clause head; `arity` arguments at the top level.
struct HeadCode {
  std::vector<HeadOp> ops;
  int arity = -1;         // -1: a head the steps do not cover; the general unify runs
  int var_begin = 0;      // var_begin when translated: local numbers are relative to it
};

// Translates a clause head (an atom or compound record).
HeadCode compile_head(const Workspace& w, const Clause* clause);

// The compiled head of an entry's clause, translated on first use.
const HeadCode& entry_head_code(Interp& I, ClauseEntry* entry);

// Matches goal (under goal_env) against the head compiled into code, whose
// fresh environment callee lies right after the newest choice point and has
// just been cleared. Leaves the same bindings, trail and console output as
// unify(goal, goal_env, head, callee) does, except that a clause variable met
// first is bound to the goal's argument rather than the reverse. Returns
// nonzero for success.
int unify_head(Interp& I, const HeadCode& code, TermRef goal, Environment goal_env, TermRef head,
               Environment callee);

}  // namespace kvl

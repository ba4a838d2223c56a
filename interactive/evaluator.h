// The interactive-mode stack evaluator: values and relation names pushed on a
// stack, relation calls recorded as goals, and the "?", "=" and "^" operators.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

constexpr int STACK_CAPACITY = 1024;

struct EvaluatorState {
  Word value_stack[STACK_CAPACITY] = {};    // an atom (head word) or a variable slot
  int depth = 0;                            // values on value_stack
  TermRef goal_stack[STACK_CAPACITY] = {};  // goals and constants of the line
  bool is_constant[STACK_CAPACITY] = {};    // the goal_stack entry is a constant
  int goal_top = 0;                         // entries on goal_stack
  int goal_mark[STACK_CAPACITY + 1] = {};   // goal_top when a push made depth d
  int var_mark[STACK_CAPACITY + 1] = {};    // var_next when a push made depth d
};

// Runs the evaluator on the rest of the current line (the interactive step).
void interactive_step(Interp& I);
void command_loop(Interp& I);

// Empties both stacks and starts the variable numbering afresh.
void reset_evaluator(Interp& I);

// Pushes v and records the marks of the new depth. False (with a console
// message) when the stack is full.
bool push_value(Interp& I, Word v);
// Pushes a term as a new value: the anonymous variable on the value stack and
// the term as a constant on the goal stack. False when a stack is full.
bool push_constant_value(Interp& I, TermRef term);
// Pushes a new output variable: the slot at var_next, unnamed.
bool push_output_variable(Interp& I);
// Applies the relation on top of the stack to the k - 1 values below it, as
// its name does when it is read: the goal's output is the slot at var_next,
// pushed as the new value. False when a stack or the variable area is full.
bool apply_and_push_output(Interp& I, int k, bool in_query);

// Builds the goal f(out, a2, ..., ak) from the stack and pushes it on the
// goal stack. in_query: a query is running around it (makeTerm, assertEq),
// so the goal is kept in persistent storage. False when a stack is full.
bool apply_relation(Interp& I, int k, Word* out, bool in_query);

// The "=" operator on the two top values. Returns 1 when a definition was made.
int assign_operator(Interp& I, bool as_action);

// The first clause of a relation (an atom head word), passing over teach
// markers and functional definitions; null when it has none.
Clause* first_clause(Word atom);

// Whether value v (an entry of value_stack) is a variable slot.
bool is_value_variable(Interp& I, Word v);
// The name of a value: an atom's name or a variable's name ("" when unnamed).
const char* value_name(Interp& I, Word v);

}  // namespace kvl

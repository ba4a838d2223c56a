// Built-ins that make terms and clauses: asserta and =.., and the actions
// makeTerm, assertEq, addTerm and addVar (the evaluator's token evaluation,
// relation application and "=" operator as items of an action list).
#include "builtins/term_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/copy.h"
#include "core/unify.h"
#include "interactive/evaluator.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// The copy outlives the query that runs the action (its heap storage is
// released after the answer), so it is made in persistent storage.
std::byte* fix_persistently(Interp& I, std::size_t n) { return persistent_alloc(I, n); }


// Tells why a clause cannot be stored under `head`, or returns false when it can.
bool refuse_head(Interp& I, const Word* head) {
  // A variable, a leaf or a list cell cannot name a predicate, so none of them can head a clause.
  if (is_var(I.ws, head) || is_leaf_or_list_head(head[0])) {
    conprint(I, "A clause head must be an atom or a compound term.\n");
    return true;
  }
  // A predicate built-in's head word is its builtin_table entry, so a clause for it is refused
  // with a message.
  if (is_predicate_builtin(I, head[0])) {
    conprint(I, "The built-in predicate %s cannot be given clauses.\n", functor_name(head));
    return true;
  }
  return false;
}

}  // namespace

// With two arguments, the arity comes from argument 2. With one, it is read from the head of the
// functor's first clause. A functor with no clauses, or a built-in one, is pushed as a plain value
// and the action succeeds.
int bi_makeTerm(Interp& I, TermRef item, Environment env) {
  EvaluatorState& ev = I.evaluator;
  if (!has_arguments(item, 1)) return 0;
  int n;
  Word functor;
  if (has_arguments(item, 2)) {
    if (!arg_int(I, item, 2, env, n)) return 0;
    functor = arg_atom(I, item, 1, env);
    if (!functor) return 0;
  } else {
    functor = arg_atom(I, item, 1, env);
    if (!functor) return 0;
    Clause* clause = is_predicate_builtin(I, functor) ? nullptr : first_clause(functor);
    if (!clause) return push_value(I, functor) ? 1 : 0;
    n = term_arity(clause->head);
  }
  if (!push_value(I, functor)) return 0;
  if (n <= 0) {
    // This lowers the stack depth again, taking back the functor pushed just above before the
    // action fails.
    --ev.depth;
    conprint(I, "Relation %s has no out-arg.\n", value_name(I, functor));
    return 0;
  }
  if (ev.depth < n) {
    --ev.depth;
    conprint(I, "Stack hasn't enough data for %s.\n", value_name(I, functor));
    return 0;
  }
  return apply_and_push_output(I, n, true) ? 1 : 0;
}

// The "=" operator takes two values from the evaluator stack, so it fails with a message when
// fewer are there.
int bi_assertEq(Interp& I, TermRef, Environment) {
  if (I.evaluator.depth < 2) {
    conprint(I, "Stack hasn't enough data for '='.\n");
    return 0;
  }
  return assign_operator(I, true);
}

int bi_addTerm(Interp& I, TermRef item, Environment env) {
  Workspace& w = I.ws;
  const auto [t, t_env] = arg_bound(I, item, 1, env);
  if (!t) return 0;
  // An atom with no arguments is pushed as the atom itself. Any other term is copied first.
  if (t != w.nil && is_atom_head(t[0]) && !t[1]) return push_value(I, t[0]) ? 1 : 0;
  const Allocator previous = w.fix_alloc;
  // The allocator is swapped only around fixterm and restored right after it, so other copies
  // still use the previous allocator.
  w.fix_alloc = fix_persistently;
  TermRef copy = fixterm(I, t, t_env);
  w.fix_alloc = previous;
  if (!copy) return 0;
  // addVar's scan skips zero slots, so the next free slot is cleared when there is one.
  if (w.var_next < VAR_AREA_SIZE) w.var_area[w.var_next] = 0;
  return push_constant_value(I, copy) ? 1 : 0;
}

// A name already in the variable area pushes that same slot. For example, addVar("X") run twice
// pushes one variable both times. A new name takes the next slot, with its name copied to the
// heap.
int bi_addVar(Interp& I, TermRef item, Environment env) {
  Workspace& w = I.ws;
  const char* name = arg_string(I, item, 1, env);
  if (!name) return 0;
  for (int slot = 0; slot < w.var_next; ++slot)
    if (w.var_area[slot] && std::strcmp(var_name(w, slot), name) == 0)
      return push_value(I, as_word(&w.var_area[slot])) ? 1 : 0;
  if (w.var_next >= VAR_AREA_SIZE) {
    conprint(I, "Var area has overflowed.\n");
    return 0;
  }
  set_var_name(w, w.var_next, heap_copy_string(I, name, std::strlen(name)));
  return push_value(I, as_word(&w.var_area[w.var_next++])) ? 1 : 0;
}

int bi_asserta(Interp& I, TermRef goal, Environment env) {
  if (!has_arguments(goal, 1)) return 0;
  Clause* clause = clausify(I, argument(goal, 1), env);
  if (!clause) return 0;
  TermRef* slots = clause->goal_slots();
  // A clause without a head is accepted only when it has exactly one goal, and that goal is moved
  // into the head.
  if (!clause->head) {
    if (!slots[0] || slots[1]) return 0;
    clause->head = slots[0];
    slots[0] = nullptr;
  }
  if (refuse_head(I, clause->head)) return 0;
  // The clause goes in front of the others, in persistent storage, so it outlives the query that
  // asserted it.
  add_entry_first(I, head_atom(clause->head), clause, persistent_alloc);
  return 1;
}

int bi_univ(Interp& I, TermRef goal, Environment env) {
  Workspace& w = I.ws;
  if (!has_arguments(goal, 2)) return 0;
  // Resetting var_next lets the difference computed after list_to_term count exactly the variables
  // it created. That count sets how many alias bindings are made.
  w.var_next = w.var_begin;
  TermRef built = list_to_term(I, argument(goal, 2), env);
  if (!built) return 0;
  const int n = w.var_next - w.var_begin;
  Environment aliases = alloc_records<Binding>(I, static_cast<std::size_t>(n));
  bind_aliases(I, aliases, n);
  return unify(I, argument(goal, 1), env, built, aliases);
}

}  // namespace kvl

// The copying operations and the built-ins and system queries made of them.
// Copies walk along a term's last argument in a loop, so long lists cost no
// machine stack; other arguments recurse, bounded by MAX_NESTING.
#include "core/copy.h"

#include <cstring>
#include <vector>

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/front_end.h"
#include "core/solve.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

constexpr int FIXTERM_DEPTH = 100;

// A copy of an integer, string or image record made with `alloc`.
TermRef copy_leaf(Interp& I, const Word* t, Allocator alloc) {
  // Integers and images take two words; a string's size comes from its text length through
  // string_record_words.
  std::size_t words = 2;
  if (t[0] == STRING_TAG) words = string_record_words(std::strlen(string_text(t)));
  Word* copy = alloc_records<Word>(I, words, alloc);
  std::memcpy(copy, t, words * sizeof(Word));
  return copy;
}

// The fresh slot standing for the unbound variable (var, env), made if needed.
TermRef fresh_slot(Interp& I, TermRef var, Environment env) {
  Workspace& w = I.ws;
  // copy_map[k] holds the variable and environment that slot var_begin+k stands for; searching the
  // slots made since var_begin makes a variable met twice share one slot.
  const int used = w.var_next - w.var_begin;
  for (int k = 0; k < used; ++k)
    if (w.copy_map[k].var == var && w.copy_map[k].env == env) return &w.var_area[w.var_begin + k];
  // On overflow a message is printed and null returned, and copy_fresh passes that null up as
  // failure.
  if (w.var_next >= VAR_AREA_SIZE) {
    conprint(I, "Var area has overflowed.\n");
    return nullptr;
  }
  w.copy_map[used] = {var, env};
  return &w.var_area[w.var_next++];
}

// Adds the goals of a conjunction, left to right, copying each.
bool flatten_body(Interp& I, TermRef body, Environment env, std::vector<TermRef>& goals) {
  NestingGuard guard(I);
  if (!guard.ok()) return false;
  const Word comma = as_word(premade_atom(I, ATOM_COMMA));
  TermCycleCheck cycle;
  for (;;) {
    // An unbound variable in goal position adds no goal and ends the conjunction.
    if (deref(I.ws, body, env)) return true;
    if (cycle.came_back(body, env)) {
      report_too_deep(I);
      return false;
    }
    // Anything but a comma with both arguments is one goal; a comma's left side recurses and its
    // right side is walked by the loop, so (a,b),c gives a, b, c in order.
    if (body[0] != comma || !body[1] || !body[2]) {
      TermRef goal = copy_fresh(I, body, env);
      if (!goal) return false;
      goals.push_back(goal);
      return true;
    }
    if (!flatten_body(I, argument(body, 1), env, goals)) return false;
    body = argument(body, 2);
  }
}

TermRef fix(Interp& I, TermRef term, Environment env, int depth) {
  Workspace& w = I.ws;
  // Depth drops by one per nesting level, so a term nested FIXTERM_DEPTH levels deep gives a
  // message box and null.
  if (depth == 0) {
    I.front_end.message_box("Recursion too deep(fixterm)", "va2v");
    return nullptr;
  }
  if (Binding* cell = deref(w, term, env)) {
    // An unbound variable maps to the var-area slot that, dereferenced in the query environment,
    // reaches the same cell; with no such slot the whole fix fails.
    for (int s = w.var_begin; s < w.var_next; ++s) {
      TermRef slot = &w.var_area[s];
      Environment slot_env = w.query_env;
      if (deref(w, slot, slot_env) == cell) return &w.var_area[s];
    }
    return nullptr;
  }
  // Image records and the shared empty list stay where they are.
  if (term[0] == IMAGE_TAG || term == w.nil) return term;
  if (is_leaf(term)) return copy_leaf(I, term, w.fix_alloc);
  const int n = term_arity(term);
  Word* copy = alloc_records<Word>(I, static_cast<std::size_t>(n + 2), w.fix_alloc);
  copy[0] = term[0];
  for (int i = 1; i <= n; ++i) {
    TermRef fixed = fix(I, argument(term, i), env, depth - 1);
    if (!fixed) return nullptr;
    copy[i] = as_word(fixed);
  }
  copy[n + 1] = 0;
  return copy;
}

}  // namespace

TermRef copy_fresh(Interp& I, TermRef term, Environment env) {
  Workspace& w = I.ws;
  NestingGuard guard(I);
  if (!guard.ok()) return nullptr;
  Word result = 0;
  Word* hole = &result;
  TermCycleCheck cycle;
  for (;;) {
    // The result is built through hole, the word that will hold the next piece; the last argument
    // is followed by this loop instead of recursion, so a long list uses one stack frame.
    if (deref(w, term, env)) {
      TermRef slot = fresh_slot(I, term, env);
      if (!slot) return nullptr;
      *hole = as_word(slot);
      break;
    }
    if (is_leaf(term)) {
      *hole = as_word(copy_leaf(I, term, persistent_alloc));
      break;
    }
    if (cycle.came_back(term, env)) {
      report_too_deep(I);
      return nullptr;
    }
    const int n = term_arity(term);
    Word* copy = persistent_words(I, static_cast<std::size_t>(n + 2));
    copy[0] = term[0];
    copy[n + 1] = 0;
    *hole = as_word(copy);
    for (int i = 1; i < n; ++i) {
      TermRef copied = copy_fresh(I, argument(term, i), env);
      if (!copied) return nullptr;
      copy[i] = as_word(copied);
    }
    // A record with no arguments ends the copy; otherwise the next pass copies the last argument
    // into copy[n].
    if (n == 0) break;
    hole = &copy[n];
    term = argument(term, n);
  }
  return as_term(result);
}

Clause* clausify(Interp& I, TermRef term, Environment env) {
  Workspace& w = I.ws;
  if (deref(w, term, env)) return nullptr;
  // Resetting var_next starts a fresh set of slots, so var_count counts only this term's
  // variables, head and body together.
  w.var_next = w.var_begin;
  TermRef head = nullptr;
  TermRef body = term;
  // A neck term with both arguments splits into head and body; anything else is all body with a
  // null head.
  if (term[0] == as_word(premade_atom(I, ATOM_NECK)) && term[1] && term[2]) {
    head = copy_fresh(I, argument(term, 1), env);
    if (!head) return nullptr;
    body = argument(term, 2);
  }
  std::vector<TermRef> goals;
  if (!flatten_body(I, body, env, goals)) return nullptr;
  Clause* clause = clause_at(persistent_words(I, goals.size() + 3));
  clause->var_count = static_cast<Word>(w.var_next - w.var_begin);
  clause->head = head;
  TermRef* slots = clause->goal_slots();
  for (std::size_t i = 0; i < goals.size(); ++i) slots[i] = goals[i];
  slots[goals.size()] = nullptr;
  return clause;
}

void bind_aliases(Interp& I, Environment env, int n) {
  Workspace& w = I.ws;
  // Binds each of env's first n cells to the variable that copy_map slot k was made for, tying a
  // copy's fresh variables to their originals.
  for (int k = 0; k < n; ++k) bind(w, &env[k], w.copy_map[k].var, w.copy_map[k].env);
}

TermRef fixterm(Interp& I, TermRef term, Environment env) { return fix(I, term, env, FIXTERM_DEPTH); }

TermRef copy_ground(Interp& I, TermRef term) {
  Workspace& w = I.ws;
  NestingGuard guard(I);
  if (!guard.ok()) return nullptr;
  Word result = 0;
  Word* hole = &result;
  for (;;) {
    // Variables, images and the shared empty list are kept as they are; only integers, strings and
    // compound terms are duplicated.
    if (is_var(w, term) || term[0] == IMAGE_TAG || term == w.nil) {
      *hole = as_word(term);
      break;
    }
    if (is_leaf(term)) {
      *hole = as_word(copy_leaf(I, term, persistent_alloc));
      break;
    }
    const int n = term_arity(term);
    Word* copy = persistent_words(I, static_cast<std::size_t>(n + 2));
    copy[0] = term[0];
    copy[n + 1] = 0;
    *hole = as_word(copy);
    for (int i = 1; i < n; ++i) {
      TermRef copied = copy_ground(I, argument(term, i));
      if (!copied) return nullptr;
      copy[i] = as_word(copied);
    }
    if (n == 0) break;
    hole = &copy[n];
    term = argument(term, n);
  }
  return as_term(result);
}

// The list is walked first; an empty list of any origin ends it (a copied
// empty list is not the shared nil but ends a list just the same).
TermRef list_to_term(Interp& I, TermRef list, Environment env) {
  Workspace& w = I.ws;
  std::vector<std::pair<TermRef, Environment>> elements;
  for (;;) {
    if (deref(w, list, env)) return nullptr;
    if (is_nil_shape(list)) break;
    // Only a list cell, head word 0, continues; any other shape makes the conversion fail.
    if (list[0] != 0) return nullptr;
    elements.emplace_back(list_head(list), env);
    // The record (head word, arguments, null) must fit one heap request.
    if (elements.size() > HEAP_REQUEST_MAX / sizeof(Word) - 1) {
      conprint(I, "Too many arguments in one term.\n");
      return nullptr;
    }
    list = list_tail(list);
  }
  const std::size_t k = elements.size();
  if (k == 0) return nullptr;
  Word* record = heap_words(I, k + 1);
  record[k] = 0;
  // Elements from last down to second are copied as arguments; element 0 gives only its head word.
  // Example: [foo, X, 1] makes four words: foo's head word, X's copy, 1, and a closing zero.
  for (std::size_t i = k - 1; i > 0; --i) {
    TermRef copied = copy_fresh(I, elements[i].first, elements[i].second);
    if (!copied) return nullptr;
    record[i] = as_word(copied);
  }
  TermRef functor = elements[0].first;
  Environment functor_env = elements[0].second;
  // A first element still unbound gives null after its arguments were copied.
  if (deref(w, functor, functor_env)) return nullptr;
  record[0] = functor[0];
  return record;
}

}  // namespace kvl

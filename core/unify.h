// Binding machinery of the structure-sharing representation: following
// variables to their values, unification, the trail, clearing environments.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Deeper nesting than this in a term's non-last arguments is refused by the
// recursive routines (unify, eval_int, the copies and writers) with a message.
constexpr int MAX_NESTING = 20000;

// The cell of variable slot t under environment e.
inline Binding* cell_of(Workspace& w, TermRef t, Environment e) {
  const int index = var_index(w, t);
  return index >= w.var_begin ? &e[index - w.var_begin] : &w.global_env[index];
}

// Follows bindings. Returns the cell of the unbound variable reached, leaving
// (t, e) on that variable; or null when (t, e) is now a term record and the
// environment its variables are read in.
inline Binding* deref(Workspace& w, TermRef& t, Environment& e) {
  while (is_var(w, t)) {
    Binding* cell = cell_of(w, t, e);
    if (!cell->value) return cell;
    t = cell->value;
    e = cell->value_env;
  }
  return nullptr;
}

// Whether a cell lies above the newest choice point, so that backtracking
// discards it anyway and its binding needs no trail.
inline bool needs_no_trail(const Workspace& w, const Binding* cell) {
  const std::uintptr_t address = address_of(cell);
  return address >= address_of(w.untrailed_from) && address < address_of(w.untrailed_to);
}

// Binds a cell and records it on the trail, unless backtracking discards the
// cell anyway.
inline void bind(Workspace& w, Binding* cell, TermRef t, Environment e) {
  cell->value = t;
  cell->value_env = e;
  if (needs_no_trail(w, cell)) return;
  cell->trail_link = w.trail_top;
  w.trail_top = cell;
}

// Makes every binding go on the trail while it lives: for code that undoes
// its own bindings with undo_to.
class TrailEverything {
 public:
  explicit TrailEverything(Workspace& w) : w_(w), from_(w.untrailed_from), to_(w.untrailed_to) {
    w.untrailed_from = w.untrailed_to = nullptr;
  }
  ~TrailEverything() {
    w_.untrailed_from = from_;
    w_.untrailed_to = to_;
  }
  TrailEverything(const TrailEverything&) = delete;
  TrailEverything& operator=(const TrailEverything&) = delete;

 private:
  Workspace& w_;
  Binding* from_;
  Binding* to_;
};

// Unifies (t1, e1) with (t2, e2), binding cells on the trail. Returns 0 for
// failure, 1 for success, and 2, 4 or 6 for success with the anonymous
// variable met on the left, the right or both sides and not yet resolved.
int unify(Interp& I, TermRef t1, Environment e1, TermRef t2, Environment e2);

// Unbinds every cell bound since the trail stood at mark.
void undo_to(Interp& I, Binding* mark);

// Makes the first n cells of env unbound.
void clear_env(Interp& I, Environment env, int n);

// Reports a term nested deeper than MAX_NESTING on the console.
void report_too_deep(Interp& I);

// Counts one level of recursion into a term for as long as it lives; ok() is
// false (and the report given) when the level would pass MAX_NESTING.
class NestingGuard {
 public:
  explicit NestingGuard(Interp& I);
  ~NestingGuard() {
    if (ok_) --nesting_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  int& nesting_;
  bool ok_;
};

// Brent's cycle detection for a walk along last arguments. Without an occurs
// check a binding can make a term cyclic (X = f(X)); a walk through such a
// term comes back to a state it has met and from there repeats forever. A
// finite term never repeats a state, however long it is.
template <typename... Parts>
class CycleCheck {
 public:
  // Call once per step; true when this step's state was met before.
  bool came_back(Parts... parts) {
    const std::tuple<Parts...> state(parts...);
    if (marked_ && state == mark_) return true;
    if (++steps_ == limit_) {
      mark_ = state;
      marked_ = true;
      limit_ *= 2;
      steps_ = 0;
    }
    return false;
  }

 private:
  std::tuple<Parts...> mark_{};
  bool marked_ = false;
  std::uint64_t steps_ = 0;
  std::uint64_t limit_ = 1;
};

using TermCycleCheck = CycleCheck<TermRef, Environment>;

}  // namespace kvl

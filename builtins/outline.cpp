// The outline built-ins startO, joinO, shiftO, appendO and bottomO: a level
// handed down a tree as the value of fresh variables, and nodes printed as
// lines indented by their level.
#include "builtins/outline.h"

#include "builtins/args.h"
#include "console/conprint.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Deeper levels make shiftO fail; the indent of the deepest one still fits
// in one console line.
constexpr int LEVEL_MAX = 100;

// A level value is a pointer into this table, never a record of the heap, so
// no release of the heap can reach it. Each entry reads as the integer of its
// level wherever a level value meets other code (the writer, unification).
struct LevelTable {
  Word words[LEVEL_MAX + 1][2];
};

constexpr LevelTable make_level_table() {
  LevelTable table{};
  for (int v = 0; v <= LEVEL_MAX; ++v) {
    table.words[v][0] = INT_TAG;
    table.words[v][1] = static_cast<Word>(v);
  }
  return table;
}

constexpr LevelTable LEVELS = make_level_table();

TermRef level_value(int v) { return const_cast<Word*>(LEVELS.words[v]); }

// The level of argument 1. A level value and an integer within the levels are
// accepted (a copied level value arrives as an integer); anything else fails.
bool level_argument(Interp& I, TermRef goal, Environment env, int& v) {
  const TermRef t = arg_bound(I, goal, 1, env).first;
  if (!t || t[0] != INT_TAG) return false;
  v = int_value(t);
  return v >= 1 && v <= LEVEL_MAX;
}

// Binds argument k to level v. Only an unbound variable takes a level; the
// anonymous variable takes it without being bound.
int bind_level(Interp& I, TermRef goal, int k, Environment env, int v) {
  TermRef t = argument_slot(goal, k);
  if (!t || v > LEVEL_MAX) return 0;
  if (is_anon(I.ws, t)) return 1;
  Binding* cell = deref(I.ws, t, env);
  if (!cell) return 0;
  bind(I.ws, cell, level_value(v), nullptr);
  return 1;
}

}  // namespace

int bi_startO(Interp& I, TermRef goal, Environment env) { return bind_level(I, goal, 1, env, 1); }

int bi_joinO(Interp& I, TermRef goal, Environment env) {
  int v;
  if (!level_argument(I, goal, env, v)) return 0;
  return bind_level(I, goal, 2, env, v) && bind_level(I, goal, 3, env, v);
}

int bi_shiftO(Interp& I, TermRef goal, Environment env) {
  int v;
  if (!level_argument(I, goal, env, v)) return 0;
  return bind_level(I, goal, 2, env, v + 1);
}

int bi_appendO(Interp& I, TermRef goal, Environment env) {
  int v;
  if (!level_argument(I, goal, env, v)) return 0;
  const char* s = arg_string(I, goal, 2, env);
  if (!s || !has_arguments(goal, 3)) return 0;
  for (int i = 1; i < v; ++i) conprint(I, "%s", "    |   ");
  conprint(I, "%s\n", s);
  return bind_level(I, goal, 3, env, v);
}

int bi_bottomO(Interp&, TermRef, Environment) { return 1; }

}  // namespace kvl

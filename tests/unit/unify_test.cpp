// Unification result codes, bindings and the trail.
#include <gtest/gtest.h>

#include "core/unify.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Reads "t(Left, Right)." and unifies its two arguments under one environment.
struct UnifyFixture {
  TestInterp t;
  Clause* clause = nullptr;
  Environment env = nullptr;
  std::size_t console_before = 0;

  explicit UnifyFixture(const std::string& pair) {
    t.start("t(" + pair + ").\n");
    Workspace& w = t.I.ws;
    clause = reinterpret_cast<Atom*>(lookup_atom(t.I, "t"))->definitions->clause;
    w.global_env = reinterpret_cast<Environment>(heap_words(t.I, 3 * VAR_AREA_SIZE));
    clear_env(t.I, w.global_env, w.var_begin);
    env = reinterpret_cast<Environment>(heap_words(t.I, 3 * (clause->var_count + 1)));
    clear_env(t.I, env, static_cast<int>(clause->var_count));
    w.trail_top = nullptr;
    console_before = t.console().size();
  }
  std::string new_console() const { return t.console().substr(console_before); }
  TermRef arg(int i) const { return reinterpret_cast<TermRef>(clause->head[i]); }
  int run() { return unify(t.I, arg(1), env, arg(2), env); }
  int bound_cells() const {
    int n = 0;
    for (Word i = 0; i < clause->var_count; ++i) n += env[i].value != nullptr;
    return n;
  }
};

TEST(Unify, ResultCodesTable) {
  struct Case {
    const char* pair;
    int code;
  };
  const Case cases[] = {
      {"X, X", 1},
      {"7, plus(3, 4)", 1},
      {"plus(3, 4), 7", 1},
      {"'12', 12", 1},
      {"7, a", 0},
      {"7, divide(1, 0)", 0},
      {"\"ab\", \"ab\"", 1},
      {"\"ab\", \"abc\"", 0},
      {"\"ab\", ab", 0},
      {"f(a), f(a, b)", 0},
      {"f(a, b), f(a)", 0},
      {"[], []", 1},
      {"[], [a]", 0},
      {"[a, b | T], [a, b, c]", 1},
      {"_, _", 1},
      {"_, f(x)", 2},
      {"f(x), _", 4},
      {"f(_), f(a)", 2},
      {"f(a), f(_)", 4},
      {"f(_, a), f(b, _)", 6},
      {"g(f(_)), g(f(a))", 2},
      {"[_, a], [b, _]", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    UnifyFixture f(c.pair);
    EXPECT_EQ(f.run(), c.code);
  }
}

TEST(Unify, SameVariableStaysUnbound) {
  UnifyFixture f("X, X");
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.bound_cells(), 0);
  EXPECT_EQ(f.t.I.ws.trail_top, nullptr);
}

TEST(Unify, LeftVariableIsBoundToRightVariable) {
  UnifyFixture f("X, Y");
  ASSERT_EQ(f.run(), 1);
  EXPECT_NE(f.env[0].value, nullptr);
  EXPECT_EQ(f.env[1].value, nullptr);
  // Binding Y now gives X the same value.
  Workspace& w = f.t.I.ws;
  TermRef five = make_int(f.t.I, 5);
  bind(w, &f.env[1], five, nullptr);
  TermRef x = f.arg(1);
  Environment e = f.env;
  EXPECT_EQ(deref(w, x, e), nullptr);
  EXPECT_EQ(x, five);
}

// A clause's fresh variable (above the newest choice point) meeting a goal's
// variable takes the goal's variable as its value: the goal's variable stays
// unbound and nothing goes on the trail, so a recursion that passes its
// variable down does not chain one level's variable to the next.
TEST(Unify, FreshRightVariableIsBoundToTheOlderLeftOne) {
  UnifyFixture f("g(X, Z), g(Y, Y)");
  Workspace& w = f.t.I.ws;
  // Cells by first appearance: X 0, Z 1, Y 2. Y's cell is newer than the
  // newest choice point; X's and Z's are older.
  w.untrailed_from = &f.env[2];
  w.untrailed_to = &f.env[3];
  ASSERT_EQ(f.run(), 1);
  EXPECT_EQ(f.env[0].value, nullptr);
  EXPECT_NE(f.env[2].value, nullptr);
  // Z then meets Y, which leads to the unbound X: Z is bound and trailed.
  EXPECT_NE(f.env[1].value, nullptr);
  EXPECT_EQ(w.trail_top, &f.env[1]);
  EXPECT_EQ(f.env[1].trail_link, nullptr);
  TermRef five = make_int(f.t.I, 5);
  bind(w, &f.env[0], five, nullptr);
  for (int i = 1; i <= 2; ++i) {
    TermRef t = reinterpret_cast<TermRef>(f.arg(2)[i]);
    Environment e = f.env;
    EXPECT_EQ(deref(w, t, e), nullptr);
    EXPECT_EQ(t, five);
  }
}

TEST(Unify, AnonymousVariableBindsNothing) {
  UnifyFixture f("_, f(X)");
  EXPECT_EQ(f.run(), 2);
  EXPECT_EQ(f.t.I.ws.trail_top, nullptr);
}

constexpr const char* WARNING = "WARNING : anonymous variable is used in compound expression.\n";

TEST(Unify, WarningOnTheConsoleWhenTheLeftSideCameThroughAVariable) {
  // X is bound to f(_) first; then X, on the left, meets f(a).
  UnifyFixture f("g(X, X), g(f(_), f(a))");
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.new_console(), WARNING);
  EXPECT_EQ(f.t.front_end.trace, "");
}

TEST(Unify, RightSideWarningIsADiagnosticOnly) {
  UnifyFixture f("g(X, f(a)), g(f(_), X)");
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.new_console(), "");
  EXPECT_EQ(f.t.front_end.trace, WARNING);
}

TEST(Unify, UndoToUnbindsEverythingSinceTheMark) {
  UnifyFixture f("f(X, Y, a), f(1, 2, b)");
  Binding* mark = f.t.I.ws.trail_top;
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.bound_cells(), 2);
  undo_to(f.t.I, mark);
  EXPECT_EQ(f.bound_cells(), 0);
  EXPECT_EQ(f.t.I.ws.trail_top, mark);
}

TEST(Unify, ImageReferencesUnifyWhenTheirPositionsAreEqual) {
  TestInterp t;
  t.start("");
  Word a[2] = {IMAGE_TAG, 392}, b[2] = {IMAGE_TAG, 392}, c[2] = {IMAGE_TAG, 0};
  EXPECT_EQ(unify(t.I, a, nullptr, b, nullptr), 1);
  EXPECT_EQ(unify(t.I, a, nullptr, c, nullptr), 0);
}

// A list of n cells built directly in the heap, elements 0..n-1.
TermRef heap_list(Interp& I, int n) {
  TermRef list = I.ws.nil;
  for (int i = n - 1; i >= 0; --i) {
    Word* cell = heap_words(I, 4);
    cell[0] = 0;
    cell[1] = reinterpret_cast<Word>(make_int(I, i));
    cell[2] = reinterpret_cast<Word>(list);
    cell[3] = 0;
    list = cell;
  }
  return list;
}

TEST(Unify, MillionElementListsUnifyWithoutDeepRecursion) {
  TestInterp t;
  t.start("");
  TermRef a = heap_list(t.I, 1000000);
  TermRef b = heap_list(t.I, 1000000);
  EXPECT_EQ(unify(t.I, a, nullptr, b, nullptr), 1);
  TermRef c = heap_list(t.I, 999999);
  EXPECT_EQ(unify(t.I, a, nullptr, c, nullptr), 0);
}

TEST(Unify, NestingInAFirstArgumentBeyondTheLimitFailsWithAReport) {
  TestInterp t;
  t.start("");
  const Word f = lookup_atom(t.I, "f");
  TermRef deep = make_int(t.I, 0);
  for (int i = 0; i < MAX_NESTING + 10; ++i) {
    Word* next = heap_words(t.I, 4);
    next[0] = f;
    next[1] = reinterpret_cast<Word>(deep);
    next[2] = reinterpret_cast<Word>(make_int(t.I, 1));
    next[3] = 0;
    deep = next;
  }
  EXPECT_EQ(unify(t.I, deep, nullptr, deep, nullptr), 0);
  EXPECT_NE(t.console().find("Term nested too deeply.\n"), std::string::npos);
  EXPECT_EQ(t.I.engine.nesting, 0);
}

}  // namespace
}  // namespace kvl

// Compiled clause heads against the general unify: random heads and goals,
// with goal variables bound beforehand, must give the same result, the same
// values for every variable of both sides and the same console output.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>

#include "core/head_code.h"
#include "core/unify.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Random term text over a few variables (the anonymous one included), atoms,
// integers, an arithmetic term, a string, lists and compounds.
class TermMaker {
 public:
  explicit TermMaker(unsigned seed) : random_(seed) {}

  std::string term(int depth) {
    const int choice = pick(depth > 0 ? 12 : 7);
    switch (choice) {
      case 0: return variable();
      case 1: return variable();
      case 2: return pick(2) ? "a" : "b";
      case 3: return "[]";
      case 4: return std::to_string(pick(3) + 6);
      case 5: return "\"s\"";
      case 6: return variable();
      case 7: return "plus(3, " + term(0) + ")";
      case 8: return "[" + term(depth - 1) + " | " + term(depth - 1) + "]";
      case 9: return "[" + term(depth - 1) + ", " + term(depth - 1) + "]";
      case 10: return "f(" + term(depth - 1) + ")";
      default: return "g(" + term(depth - 1) + ", " + term(depth - 1) + ")";
    }
  }

  // p with two or three arguments: the arities meet now and then.
  std::string predicate_term() {
    std::string text = "p(" + term(3) + ", " + term(3);
    if (pick(6) == 0) text += ", " + term(2);
    return text + ")";
  }

  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

 private:
  std::string variable() {
    static const char* const names[] = {"X", "Y", "Z", "W", "_"};
    return names[pick(5)];
  }
  std::mt19937 random_;
};

// Writes a term with every binding followed; unbound variables are numbered
// by their first appearance, so the direction of a variable-to-variable
// binding does not show.
class Describer {
 public:
  explicit Describer(Workspace& w) : w_(w) {}
  void write(TermRef t, Environment e, int depth = 0) {
    if (depth > 40) {
      out_ << "...";
      return;
    }
    if (Binding* cell = deref(w_, t, e)) {
      const auto [it, added] = names_.emplace(cell, static_cast<int>(names_.size()));
      out_ << "_G" << it->second;
      return;
    }
    if (t[0] == INT_TAG) {
      out_ << int_value(t);
      return;
    }
    if (t[0] == STRING_TAG) {
      out_ << '"' << string_text(t) << '"';
      return;
    }
    out_ << (t[0] ? functor_name(t) : ".") << '(';
    for (int i = 1; t[i]; ++i) {
      out_ << (i > 1 ? "," : "");
      write(argument(t, i), e, depth + 1);
    }
    out_ << ')';
  }
  std::string text() const { return out_.str(); }

 private:
  Workspace& w_;
  std::map<Binding*, int> names_;
  std::ostringstream out_;
};

// One way of matching: a goal environment whose X is first bound to the
// clause's first argument, and a fresh callee environment for the head.
struct Outcome {
  int result;
  std::string values;
  std::string console;
};

Outcome match(TestInterp& t, Clause* clause, bool compiled) {
  Interp& I = t.I;
  Workspace& w = I.ws;
  const int count = static_cast<int>(clause->var_count);
  const std::size_t console_before = t.console().size();
  Environment goal_env = alloc_records<Binding>(I, static_cast<std::size_t>(count) + 1);
  Environment callee = alloc_records<Binding>(I, static_cast<std::size_t>(count) + 1);
  w.global_env = alloc_records<Binding>(I, static_cast<std::size_t>(w.var_begin));
  clear_env(I, w.global_env, w.var_begin);
  clear_env(I, goal_env, count);
  clear_env(I, callee, count);
  w.trail_top = nullptr;
  w.untrailed_from = callee;
  w.untrailed_to = callee + count + 1;
  const TermRef binder = argument(clause->head, 1);
  const TermRef goal = argument(clause->head, 2);
  const TermRef head = argument(clause->head, 3);
  TermRef x = nullptr;
  for (int slot = w.var_begin; slot < w.var_begin + count; ++slot)
    if (std::string(var_name(w, slot)) == "X") x = &w.var_area[slot];
  if (x && !is_anon(w, binder)) unify(I, x, goal_env, binder, goal_env);
  Word head_clause[3] = {clause->var_count, as_word(head), 0};
  const HeadCode code = compile_head(w, clause_at(head_clause));
  Outcome outcome;
  outcome.result = compiled ? unify_head(I, code, goal, goal_env, head, callee) != 0
                            : unify(I, goal, goal_env, head, callee) != 0;
  if (outcome.result) {
    Describer describer(w);
    for (int k = 0; k < count; ++k) {
      describer.write(&w.var_area[w.var_begin + k], goal_env);
      describer.write(&w.var_area[w.var_begin + k], callee);
    }
    outcome.values = describer.text();
  }
  outcome.console = t.console().substr(console_before);
  return outcome;
}

TEST(HeadCode, AgreesWithUnifyOnRandomHeadsAndGoals) {
  TermMaker maker(20240611);
  std::string program;
  constexpr int CASES = 3000;
  for (int i = 0; i < CASES; ++i)
    program += "t(" + maker.term(3) + ", " + maker.predicate_term() + ", " + maker.predicate_term() + ").\n";
  TestInterp t;
  t.start(program);
  const ClauseEntry* entry = reinterpret_cast<Atom*>(lookup_atom(t.I, "t"))->definitions;
  int cases = 0, successes = 0;
  for (; entry; entry = entry->next, ++cases) {
    Clause* clause = entry->clause;
    const Outcome general = match(t, clause, false);
    const Outcome compiled = match(t, clause, true);
    SCOPED_TRACE("case " + std::to_string(cases));
    ASSERT_EQ(general.result, compiled.result);
    ASSERT_EQ(general.values, compiled.values);
    ASSERT_EQ(general.console, compiled.console);
    successes += general.result;
  }
  EXPECT_EQ(cases, CASES);
  // The cases reach both outcomes.
  EXPECT_GT(successes, CASES / 20);
  EXPECT_LT(successes, CASES - CASES / 20);
}

// Cases the random terms reach rarely, each run both ways: the result, and
// whether the anonymous-variable warning is given.
TEST(HeadCode, AgreesWithUnifyOnChosenCases) {
  struct Case {
    const char* clause;
    int result;
    bool warns;
  };
  const Case cases[] = {
      {"t(_, p(7), p(plus(3, 4))).", 1, false},  // an integer meets a term to evaluate
      {"t(_, p(plus(3, 4)), p(7)).", 1, false},
      {"t(_, p('12'), p(12)).", 1, false},       // an atom that reads as an integer
      {"t(_, p(12), p('12')).", 1, false},
      {"t(f(_), p(X), p(f(a))).", 1, true},      // "_" reached through a variable
      {"t(f(_), p(g(X, b)), p(g(f(a), b))).", 1, true},
      {"t(_, p(f(_)), p(f(a))).", 1, false},     // reached directly: no warning
      {"t(_, p(X, X), p(A, B)).", 1, false},     // aliasing on both sides
      {"t(_, p(X, Y), p(A, A)).", 1, false},
      {"t(_, p(f(a, b)), p(f(A))).", 0, false},  // arities differ below the top
      {"t(_, p(a, b), p(A)).", 0, false},        // and at the top
      {"t(_, p([]), p([A | B])).", 0, false},
      {"t(_, p(\"ab\"), p(\"ab\")).", 1, false},
      {"t([a | X], p(X), p([a | T])).", 1, false}, // a cyclic goal term
  };
  for (const Case& c : cases) {
    const char* text = c.clause;
    SCOPED_TRACE(text);
    TestInterp t;
    t.start(std::string(text) + "\n");
    Clause* clause = reinterpret_cast<Atom*>(lookup_atom(t.I, "t"))->definitions->clause;
    const Outcome general = match(t, clause, false);
    const Outcome compiled = match(t, clause, true);
    EXPECT_EQ(general.result, c.result);
    EXPECT_EQ(general.console.empty(), !c.warns);
    EXPECT_EQ(general.result, compiled.result);
    EXPECT_EQ(general.values, compiled.values);
    EXPECT_EQ(general.console, compiled.console);
  }
}

}  // namespace
}  // namespace kvl

// Definitions: the clause layout of list, #save's order and headers, teach
// markers set and cleared, and retraction of the evaluator's top value with
// the drawing that retracted next, next2 and at facts change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/unify.h"
#include "interactive/definitions.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Tests for the definitions module. Each test starts its own TestInterp from program text, then
// calls bi_list, print_clause, teach, taught, save_definitions, retract_top or bi_retract
// directly. It checks the console text, the clause lists and the workspace, evaluator and drawing
// state. The helpers build heap terms, unnamed output variables and a one-value evaluator stack by
// hand, so retract_top sees the layout the evaluator would leave. Call output_variables before
// stack_value_with, because stack_value_with records the current var_begin and var_next as its
// variable marks.
std::string output(const TestInterp& t) {
  return t.console() + std::string(t.I.console.pending, t.I.console.pending_length);
}

// The console text that action() adds.
template <typename Action>
std::string added(TestInterp& t, Action action) {
  const std::string before = output(t);
  action();
  const std::string after = output(t);
  // If the action rewrote or cleared text already shown, the prefix check fails the test; the
  // returned suffix is then only what the action appended.
  EXPECT_EQ(after.compare(0, before.size(), before), 0);
  return after.substr(before.size());
}

// The word lookup_atom returns is used two ways: cast to an Atom* to reach the predicate's clause
// list, or kept as a Word to serve as a term's functor.
Atom* atom(TestInterp& t, const char* name) { return reinterpret_cast<Atom*>(lookup_atom(t.I, name)); }
Word head_word(TestInterp& t, const char* name) { return lookup_atom(t.I, name); }

// Walks the next chain from definitions and collects the entries in list order. Tests compare
// these pointers before and after an operation to prove that entries were kept, reordered or
// dropped, not copied.
std::vector<ClauseEntry*> entries(Atom* predicate) {
  std::vector<ClauseEntry*> list;
  for (ClauseEntry* e = predicate->definitions; e; e = e->next) list.push_back(e);
  return list;
}

std::vector<EntryKind> kinds(Atom* predicate) {
  std::vector<EntryKind> list;
  for (ClauseEntry* e = predicate->definitions; e; e = e->next) list.push_back(e->kind);
  return list;
}

// A compound (or, without arguments, an atom term) in the heap.
TermRef make_term(TestInterp& t, Word functor, std::initializer_list<TermRef> args) {
  // The layout is the functor word, one word per argument and a closing 0, so args.size() + 2
  // words are taken. For example, p(7) uses 3 words (functor, the integer term, 0) and a bare atom
  // uses 2.
  Word* term = heap_words(t.I, args.size() + 2);
  term[0] = functor;
  std::size_t i = 1;
  for (TermRef a : args) term[i++] = reinterpret_cast<Word>(a);
  term[i] = 0;
  return term;
}

TermRef make_atom(TestInterp& t, const char* name) { return make_term(t, head_word(t, name), {}); }
// Builds point(x, y) with the registry's point atom as functor, as the at tests use to match a
// fact's second argument.
TermRef make_point(TestInterp& t, int x, int y) {
  return make_term(t, reinterpret_cast<Word>(t.I.registry.point_atom), {make_int(t.I, x), make_int(t.I, y)});
}

// Makes n unnamed local variables, as the evaluator's output variables are,
// and returns the first.
TermRef output_variables(TestInterp& t, int n) {
  Workspace& w = t.I.ws;
  // Moving var_next past the n cells is what lets the retract tests check that retract_top resets
  // var_next back to var_begin.
  w.var_next = w.var_begin + n;
  for (int k = 0; k < n; ++k) w.var_area[w.var_begin + k] = 0;
  return &w.var_area[w.var_begin];
}

// The evaluator's stacks with one value, an output variable, whose items are
// `goals`.
void stack_value_with(TestInterp& t, TermRef value, std::initializer_list<TermRef> goals) {
  EvaluatorState& ev = t.I.evaluator;
  // Depth 1 means one value sits on the value stack, and value_stack[0] is that value.
  // goal_mark[0] and goal_mark[1] bracket its items on the goal stack, and var_mark[0] and
  // var_mark[1] bracket its variables. Every item is marked non-constant here, and a test may flip
  // is_constant afterwards.
  ev.depth = 1;
  ev.value_stack[0] = reinterpret_cast<Word>(value);
  ev.goal_top = 0;
  for (TermRef g : goals) {
    ev.is_constant[ev.goal_top] = false;
    ev.goal_stack[ev.goal_top++] = g;
  }
  ev.goal_mark[0] = 0;
  ev.goal_mark[1] = ev.goal_top;
  ev.var_mark[0] = t.I.ws.var_begin;
  ev.var_mark[1] = t.I.ws.var_next;
}

int list_predicate(TestInterp& t, TermRef p, Environment env) {
  // bi_list receives the compound list(p) whose one argument names the predicate, together with
  // the environment used to resolve that argument if it is a variable.
  return bi_list(t.I, make_term(t, head_word(t, "list"), {p}), env);
}

std::string listing(TestInterp& t, const char* name) {
  // Wraps listing so that a failing list call (result not 1) fails the test, and returns only the
  // text the call printed.
  return added(t, [&] { EXPECT_EQ(list_predicate(t, make_atom(t, name), nullptr), 1); });
}

TEST(DefinitionsList, FactsAndRulesInClauseLayout) {
  TestInterp t;
  // In the expected listing, integers print with a leading #, and a rule puts each body goal on
  // its own tab-indented line, ending with a comma or the final period.
  ASSERT_EQ(t.start("p(a).\np(b, 2, \"s\").\np(X, [1, Y]) :- q(X), r(Y, [a| Y]), s.\n"), std::nullopt);
  EXPECT_EQ(listing(t, "p"),
            "*** Definitions for p\n"
            "p(a).\n"
            "p(b, #2, \"s\").\n"
            "p(X, [#1, Y]) :-\n"
            "\tq(X),\n"
            "\tr(Y, [a| Y]),\n"
            "\ts.\n");
}

TEST(DefinitionsList, RuleWithOneGoal) {
  TestInterp t;
  ASSERT_EQ(t.start("p(X) :- q(X).\n"), std::nullopt);
  EXPECT_EQ(added(t, [&] { print_clause(t.I, atom(t, "p")->definitions->clause); }), "p(X) :-\n\tq(X).\n");
}

TEST(DefinitionsList, PredicateWithoutClausesPrintsOnlyTheHeading) {
  TestInterp t;
  ASSERT_EQ(t.start("q(1).\n"), std::nullopt);
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\n");
}

TEST(DefinitionsList, CompoundTermNamesThePredicate) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(list_predicate(t, make_term(t, head_word(t, "p"), {make_int(t.I, 7)}), nullptr), 1); }),
            "*** Definitions for p\np(#1).\n");
}

TEST(DefinitionsList, BoundVariableNamesThePredicate) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  // The argument is a variable whose binding in env holds the atom p, so the predicate name is
  // reached through the environment.
  TermRef x = output_variables(t, 1);
  Binding env[1] = {};
  env[0].value = make_atom(t, "p");
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(list_predicate(t, x, env), 1); }), "*** Definitions for p\np(#1).\n");
}

TEST(DefinitionsList, UnboundArgumentFailsSilently) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  TermRef x = output_variables(t, 1);
  Binding env[1] = {};
  // With the variable's binding left empty, list returns 0 and prints not even the heading.
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(list_predicate(t, x, env), 0); }), "");
}

TEST(DefinitionsList, TeachMarkersAndFunctionalDefinitionsAreNotListed) {
  TestInterp t;
  // The lines from !1 to !! add a functional definition, which shows up as a third entry of kind
  // ENTRY_DEFINITION after the two clauses.
  ASSERT_EQ(t.start("p(1).\np(2).\n!1\np(X) = X.\n!!\n"), std::nullopt);
  ASSERT_EQ(kinds(atom(t, "p")), (std::vector<EntryKind>{ENTRY_CLAUSE, ENTRY_CLAUSE, ENTRY_DEFINITION}));
  // teach puts a marker before each of the two clauses but none before the definition, and the
  // listing skips both the markers and the definition.
  teach(t.I, atom(t, "p"));
  EXPECT_EQ(kinds(atom(t, "p")), (std::vector<EntryKind>{ENTRY_TEACH_MARKER, ENTRY_CLAUSE, ENTRY_TEACH_MARKER,
                                                         ENTRY_CLAUSE, ENTRY_DEFINITION}));
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(#1).\np(#2).\n");
}

TEST(DefinitionsTeach, TeachThenTaughtLeavesTheListAsItWas) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\np(2) :- q.\nq.\n"), std::nullopt);
  Atom* p = atom(t, "p");
  const std::vector<ClauseEntry*> before = entries(p);
  // teach links each new marker onto the entry_log, so the log head is captured to check where the
  // marker chain ends.
  ClauseEntry* const log_before = t.I.ws.entry_log;

  teach(t.I, p);
  const std::vector<ClauseEntry*> taught_list = entries(p);
  ASSERT_EQ(taught_list.size(), 4u);
  EXPECT_EQ(taught_list[1], before[0]);
  EXPECT_EQ(taught_list[3], before[1]);
  for (ClauseEntry* marker : {taught_list[0], taught_list[2]}) {
    EXPECT_EQ(marker->kind, ENTRY_TEACH_MARKER);
    EXPECT_EQ(marker->clause, nullptr);
  }
  // One marker per clause was added, giving a count of 2.
  EXPECT_EQ(t.I.ws.teach_marker_count, 2);
  // Newest first: the marker of the second clause heads the entry_log.
  EXPECT_EQ(t.I.ws.entry_log, taught_list[2]);
  EXPECT_EQ(taught_list[2]->link, taught_list[0]);
  EXPECT_EQ(taught_list[0]->link, log_before);

  // taught unlinks the markers from p's list and resets the count, but the entry_log still starts
  // at the second marker, so markers stay in the log.
  taught(t.I, p);
  EXPECT_EQ(entries(p), before);
  EXPECT_EQ(t.I.ws.teach_marker_count, 0);
  EXPECT_EQ(t.I.ws.entry_log, taught_list[2]);
  // q's clause is referred to from p's rule body, but teach and taught change only p's own list.
  EXPECT_EQ(entries(atom(t, "q")).size(), 1u);
}

TEST(DefinitionsTeach, TaughtRemovesOnlyTheFirstOfTwoAdjacentMarkers) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\np(2).\n"), std::nullopt);
  Atom* p = atom(t, "p");
  const std::vector<ClauseEntry*> before = entries(p);
  teach(t.I, p);
  const std::vector<ClauseEntry*> once = entries(p);
  // A second teach adds a new marker right before each clause, behind the old one, so each clause
  // now has two markers ahead of it: twice[1] and twice[4] are the new markers.
  teach(t.I, p);
  const std::vector<ClauseEntry*> twice = entries(p);
  ASSERT_EQ(twice.size(), 6u);
  EXPECT_EQ(t.I.ws.teach_marker_count, 4);
  EXPECT_EQ(twice[0], once[0]);
  EXPECT_EQ(twice[2], before[0]);
  EXPECT_EQ(twice[3], once[2]);
  EXPECT_EQ(twice[5], before[1]);

  // taught removes the first marker of each adjacent pair, twice[0] and twice[3], so the count
  // goes from 4 to 2. A second taught then restores the original list.
  taught(t.I, p);
  EXPECT_EQ(entries(p), (std::vector<ClauseEntry*>{twice[1], before[0], twice[4], before[1]}));
  EXPECT_EQ(t.I.ws.teach_marker_count, 2);

  taught(t.I, p);
  EXPECT_EQ(entries(p), before);
  EXPECT_EQ(t.I.ws.teach_marker_count, 0);
}

TEST(DefinitionsTeach, PredicateWithoutClausesGetsNoMarker) {
  TestInterp t;
  ASSERT_EQ(t.start("q(1).\n"), std::nullopt);
  ClauseEntry* const log_before = t.I.ws.entry_log;
  // p has no entries at all, so teach adds nothing, leaves the count at 0 and leaves the log
  // unchanged.
  teach(t.I, atom(t, "p"));
  EXPECT_EQ(atom(t, "p")->definitions, nullptr);
  EXPECT_EQ(t.I.ws.teach_marker_count, 0);
  EXPECT_EQ(t.I.ws.entry_log, log_before);
}

TEST(DefinitionsSave, FactThenRuleInFrontOfIt) {
  TestInterp t;
  ASSERT_EQ(t.start("r(5).\nq(1).\nq(X) :- r(X).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  // The entry_log runs newest first, so after start it reads rule, then fact, then r5, each
  // reached through link.
  ClauseEntry* rule = w.entry_log;
  ClauseEntry* fact = rule->link;
  ClauseEntry* r5 = fact->link;
  // As if the program had ended after r(5), q(1) had been typed in logical
  // mode and the rule had then been put in front of it.
  w.entry_log_mark = r5;
  Atom* q = atom(t, "q");
  q->definitions = rule;
  rule->next = fact;
  fact->next = nullptr;

  // The fact comes out first under a LOGICAL header. The rule, which sits in front of the fact in
  // q's list, comes out under an INTERACTIVE header. Afterwards the lists, the log chain and the
  // mark are all as they were.
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }),
            "LOGICAL MODE DEF**\n"
            "q(#1).\n"
            "INTERACTIVE MODE DEF**\n"
            "q(X) :-\n"
            "\tr(X).\n");
  EXPECT_EQ(entries(q), (std::vector<ClauseEntry*>{rule, fact}));
  EXPECT_EQ(entries(atom(t, "r")), (std::vector<ClauseEntry*>{r5}));
  EXPECT_EQ(w.entry_log, rule);
  EXPECT_EQ(rule->link, fact);
  EXPECT_EQ(fact->link, r5);
  EXPECT_EQ(w.entry_log_mark, r5);
}

TEST(DefinitionsSave, DefinitionInFrontOfAnEmptyListIsHeadedLogical) {
  TestInterp t;
  ASSERT_EQ(t.start("r(5).\nq(1).\n"), std::nullopt);
  // Moving the mark back one entry leaves only q(1) to save. It ends up first and alone in q's
  // list, so it gets the LOGICAL header.
  t.I.ws.entry_log_mark = t.I.ws.entry_log->link;
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }), "LOGICAL MODE DEF**\nq(#1).\n");
}

TEST(DefinitionsSave, NothingSinceTheProgramPrintsNothing) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\np(2).\n"), std::nullopt);
  const std::vector<ClauseEntry*> before = entries(atom(t, "p"));
  // After start the mark equals the log head, so no entry is newer than it: nothing prints and p's
  // list is untouched.
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }), "");
  EXPECT_EQ(entries(atom(t, "p")), before);
}

TEST(DefinitionsSave, SeveralPredicatesKeepTheirOrder) {
  TestInterp t;
  ASSERT_EQ(t.start("a.\np(1).\nq(1).\np(2).\nq(2).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  ClauseEntry* a = entries(atom(t, "a"))[0];
  // With the mark at a, the four later facts are saved in the order they were entered, alternating
  // between p and q. Each gets its own LOGICAL header, and neither list changes.
  w.entry_log_mark = a;
  const std::vector<ClauseEntry*> p_before = entries(atom(t, "p"));
  const std::vector<ClauseEntry*> q_before = entries(atom(t, "q"));
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }),
            "LOGICAL MODE DEF**\np(#1).\n"
            "LOGICAL MODE DEF**\nq(#1).\n"
            "LOGICAL MODE DEF**\np(#2).\n"
            "LOGICAL MODE DEF**\nq(#2).\n");
  EXPECT_EQ(entries(atom(t, "p")), p_before);
  EXPECT_EQ(entries(atom(t, "q")), q_before);
}

TEST(DefinitionsSave, TeachMarkersStayInFrontOfTheirClauses) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  Atom* p = atom(t, "p");
  teach(t.I, p);
  const std::vector<ClauseEntry*> before = entries(p);
  // The one saved entry is the marker, which prints its INTERACTIVE header but no clause text. It
  // stays in front of p(1), and the count remains 1.
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }), "INTERACTIVE MODE DEF**\n");
  EXPECT_EQ(entries(p), before);
  EXPECT_EQ(t.I.ws.teach_marker_count, 1);
}

TEST(DefinitionsRetract, FirstOfThreeMatchingFactsIsDeleted) {
  TestInterp t;
  ASSERT_EQ(t.start("p(x, 1).\np(y, 2).\np(z, 1).\np(w, 1).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  TermRef v = output_variables(t, 1);
  // The value is the variable v, with one item p(v, 1); three facts match it, and only the first,
  // p(x, 1), is removed.
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {v, make_int(t.I, 1)})});
  ClauseEntry* const log_before = w.entry_log;
  std::byte* const top_before = w.heap_top;

  // Retraction returns 1 and prints nothing when a fact is removed. It empties the value and goal
  // stacks, releases the output variables and leaves the trail empty.
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "");
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(y, #2).\np(z, #1).\np(w, #1).\n");
  EXPECT_EQ(t.I.evaluator.depth, 0);
  EXPECT_EQ(t.I.evaluator.goal_top, 0);
  EXPECT_EQ(w.var_next, w.var_begin);
  EXPECT_EQ(w.trail_top, nullptr);
  // The removed fact is the oldest, so the log head, p(w, 1), stays put.
  EXPECT_EQ(w.entry_log, log_before);
  // The heap may grow during the match, but by no more than twice HEAP_REQUEST_MAX.
  EXPECT_LE(w.heap_top, top_before + 2 * HEAP_REQUEST_MAX);
}

TEST(DefinitionsRetract, NewestEntryLeavesTheEntryLogAndItsMark) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\np(2).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  ClauseEntry* p1 = entries(atom(t, "p"))[0];
  ASSERT_EQ(w.entry_log_mark, w.entry_log);
  TermRef v = output_variables(t, 1);
  // The item p(2) matches the newest entry. Both entry_log and entry_log_mark, which were equal,
  // move back to p(1).
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {make_int(t.I, 2)})});
  EXPECT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(entries(atom(t, "p")), (std::vector<ClauseEntry*>{p1}));
  EXPECT_EQ(w.entry_log, p1);
  EXPECT_EQ(w.entry_log_mark, p1);
}

TEST(DefinitionsRetract, RulesAndMarkersAreMatchedByTheirHeads) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1) :- q.\np(2).\nq.\n"), std::nullopt);
  teach(t.I, atom(t, "p"));
  TermRef v = output_variables(t, 1);
  // The item p(v) matches the rule p(1) :- q by its head. The expected result shows the rule gone
  // while both markers stay, so the count is still 2 and the list reads marker, marker, p(2).
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {v})});
  EXPECT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(#2).\n");
  EXPECT_EQ(kinds(atom(t, "p")), (std::vector<EntryKind>{ENTRY_TEACH_MARKER, ENTRY_TEACH_MARKER, ENTRY_CLAUSE}));
  EXPECT_EQ(t.I.ws.teach_marker_count, 2);
}

TEST(DefinitionsRetract, NoMatchReportsZeroAndPopsTheValue) {
  TestInterp t;
  ASSERT_EQ(t.start("p(x, 1).\np(y, 2).\n"), std::nullopt);
  TermRef v = output_variables(t, 1);
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {v, make_int(t.I, 9)})});
  // When no fact matches, the call still returns 1, reports 0 deletions with the predicate name
  // and pops the value.
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "0 definition(s) for 'p' deleted.\n");
  EXPECT_EQ(t.I.evaluator.depth, 0);
  EXPECT_EQ(t.I.evaluator.goal_top, 0);
  EXPECT_EQ(t.I.ws.var_next, t.I.ws.var_begin);
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(x, #1).\np(y, #2).\n");
}

TEST(DefinitionsRetract, ConstantItemNamesItselfInTheReport) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  TermRef v = output_variables(t, 1);
  stack_value_with(t, v, {make_int(t.I, 3)});
  // Marking the item as a constant makes the report name the printed constant, #3, in place of a
  // predicate.
  t.I.evaluator.is_constant[0] = true;
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "0 definition(s) for '#3' deleted.\n");
  EXPECT_EQ(t.I.evaluator.depth, 0);
  EXPECT_EQ(t.I.evaluator.goal_top, 0);
}

TEST(DefinitionsRetract, ValueWithoutItemsHasNoData) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  // The value is the atom word itself and the goal stack is empty. The call returns 0, prints the
  // no-data message and keeps p(1), but still pops the value.
  stack_value_with(t, reinterpret_cast<TermRef>(head_word(t, "p")), {});
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 0); }), "None data for p\n");
  EXPECT_EQ(t.I.evaluator.depth, 0);
  EXPECT_EQ(entries(atom(t, "p")).size(), 1u);
}

TEST(DefinitionsRetract, TwoItemsAreAmbiguous) {
  TestInterp t;
  ASSERT_EQ(t.start("p(x, 1).\nq(a).\n"), std::nullopt);
  TermRef v = output_variables(t, 2);
  // Two items for one value cannot be retracted. Both are printed, with their variables shown as
  // _0 and _1, the value is popped, and each predicate keeps its one fact.
  stack_value_with(t, v + 1,
                   {make_term(t, head_word(t, "p"), {v, make_int(t.I, 1)}), make_term(t, head_word(t, "q"), {v + 1})});
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 0); }),
            "Ambiguous indication to retract :\n  p(_0, #1) q(_1) \n");
  EXPECT_EQ(t.I.evaluator.depth, 0);
  EXPECT_EQ(t.I.evaluator.goal_top, 0);
  EXPECT_EQ(entries(atom(t, "p")).size(), 1u);
  EXPECT_EQ(entries(atom(t, "q")).size(), 1u);
}

TEST(DefinitionsRetract, RetractActionRetractsTheTopValue) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\np(2).\n"), std::nullopt);
  TermRef v = output_variables(t, 1);
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {v})});
  // The retract action takes the top value: the first call removes p(1). The second call, with the
  // stack already emptied, returns 0.
  EXPECT_EQ(bi_retract(t.I, make_atom(t, "retract"), nullptr), 1);
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(#2).\n");
  EXPECT_EQ(bi_retract(t.I, make_atom(t, "retract"), nullptr), 0);
}

TEST(DefinitionsRetract, GlobalVariablesGetCellsOfTheirOwn) {
  TestInterp t;
  ASSERT_EQ(t.start("# G.\np(1).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  // The global G from "# G." occupies the area below var_begin, and var_area[1] is the cell the
  // item's argument points to.
  ASSERT_EQ(w.var_begin, 2);
  w.global_env = nullptr;
  output_variables(t, 1);
  stack_value_with(t, &w.var_area[w.var_begin], {make_term(t, head_word(t, "p"), {&w.var_area[1]})});
  // Even with global_env cleared, the match against p(1) succeeds, the fact goes, and global_env
  // is still null afterwards.
  EXPECT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(atom(t, "p")->definitions, nullptr);
  EXPECT_EQ(w.global_env, nullptr);
}

TEST(DefinitionsRetract, NextFactIsPaintedOverInWhite) {
  TestInterp t;
  ASSERT_EQ(t.start("next(point(10, 20), point(30, 40)).\nnext2(point(1, 2), point(3, plus(2, 2))).\n"),
            std::nullopt);
  TermRef v = output_variables(t, 2);
  // Removing a next or next2 fact draws a line from its second point to its first, with style 0
  // and shape 0. In next2, plus(2, 2) is evaluated, so the end point becomes (3, 4).
  stack_value_with(t, v, {make_term(t, head_word(t, "next"), {v, v + 1})});
  EXPECT_EQ(retract_top(t.I), 1);
  v = output_variables(t, 2);
  stack_value_with(t, v, {make_term(t, head_word(t, "next2"), {v, v + 1})});
  EXPECT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(t.session.drawing.dump(),
            "1 line (30, 40)-(10, 20) style 0 shape 0\n"
            "1 line (3, 4)-(1, 2) style 0 shape 0\n");
  // Each of the two lines counts as one drawing change for the front end.
  EXPECT_EQ(t.front_end.drawing_changes, 2);
  EXPECT_EQ(atom(t, "next")->definitions, nullptr);
  EXPECT_EQ(atom(t, "next2")->definitions, nullptr);
}

TEST(DefinitionsRetract, NextFactWithoutEvaluablePointsDrawsNothing) {
  TestInterp t;
  ASSERT_EQ(t.start("next(point(a, 20), point(30, 40)).\nnext(here, point(30, 40)).\n"), std::nullopt);
  for (int round = 0; round < 2; ++round) {
    TermRef v = output_variables(t, 2);
    // Neither point(a, 20) nor the atom here evaluates to a point, so both facts are removed
    // without drawing anything or counting a change.
    stack_value_with(t, v, {make_term(t, head_word(t, "next"), {v, v + 1})});
    EXPECT_EQ(retract_top(t.I), 1);
  }
  EXPECT_EQ(t.session.drawing.dump(), "");
  EXPECT_EQ(t.front_end.drawing_changes, 0);
  EXPECT_EQ(atom(t, "next")->definitions, nullptr);
}

TEST(DefinitionsRetract, AtFactIsRemovedAndTheNextOneRedrawn) {
  TestInterp t;
  ASSERT_EQ(t.start("at(x, point(5, 6)).\nat(y, point(9, 9)).\nat([hello], point(5, 6)).\nat([bye], point(5, 6)).\n"),
            std::nullopt);
  // "placed" stands for text already drawn at (5, 6), the point of the at fact that will be
  // retracted.
  t.session.drawing.append_text(5, 6, "placed");
  TermRef v = output_variables(t, 1);
  // The item at(v, point(5, 6)) matches at(x, ...) first, so only that fact is removed.
  stack_value_with(t, v, {make_term(t, head_word(t, "at"), {v, make_point(t, 5, 6)})});

  // Text written inside a drawing context goes to the drawing only.
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "");
  // The text at (5, 6) now reads hello, the item of at([hello], ...), the next remaining fact at
  // that point. at([bye], ...) is not used.
  EXPECT_EQ(t.session.drawing.dump(), "4 text (5, 6) \"hello\"\n");
  EXPECT_EQ(t.I.draw.drawOwner, nullptr);
  // The origin advances 8 per character, so hello's 5 characters give 5 + 8 * 5 = 45. The draw
  // owner is cleared after the write.
  EXPECT_EQ(t.I.draw.originX, 5 + 8 * 5);
  EXPECT_EQ(t.I.draw.originY, 6);
  EXPECT_EQ(listing(t, "at"),
            "*** Definitions for at\n"
            "at(y, point(#9, #9)).\n"
            "at([hello], point(#5, #6)).\n"
            "at([bye], point(#5, #6)).\n");
}

TEST(DefinitionsRetract, AtFactWithItemsRunsTheirFirstElement) {
  TestInterp t;
  ASSERT_EQ(t.start("at([[hello], [bye]], point(7, 8)).\n"), std::nullopt);
  TermRef v = output_variables(t, 2);
  // Both arguments are variables, so the single at fact matches. Its items are a list of lists,
  // and only the first, [hello], is shown, at (7, 8).
  stack_value_with(t, v, {make_term(t, head_word(t, "at"), {v, v + 1})});
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "");
  EXPECT_EQ(t.session.drawing.dump(), "4 text (7, 8) \"hello\"\n");
  EXPECT_EQ(t.I.draw.drawOwner, nullptr);
  EXPECT_EQ(t.I.draw.originX, 7 + 8 * 5);
  EXPECT_EQ(atom(t, "at")->definitions, nullptr);
}

TEST(DefinitionsRetract, OnlyTheFirstOfThreeAtFactsGoesAndTheSecondIsRedrawn) {
  TestInterp t;
  ASSERT_EQ(t.start("at(a, point(1, 1)).\nat(b, point(1, 1)).\nat([c], point(1, 1)).\n"), std::nullopt);
  t.session.drawing.append_text(1, 1, "a");
  t.session.drawing.append_text(1, 1, "b");
  TermRef v = output_variables(t, 1);
  stack_value_with(t, v, {make_term(t, head_word(t, "at"), {v, make_point(t, 1, 1)})});
  EXPECT_EQ(retract_top(t.I), 1);
  // Both texts already at (1, 1) now read b, the item of at(b, ...), the fact that follows the
  // removed one at the same point.
  EXPECT_EQ(t.session.drawing.dump(), "4 text (1, 1) \"b\"\n4 text (1, 1) \"b\"\n");
  EXPECT_EQ(listing(t, "at"), "*** Definitions for at\nat(b, point(#1, #1)).\nat([c], point(#1, #1)).\n");
}

TEST(DefinitionsRetract, RedrawnAtFactUsesItsOwnPoint) {
  TestInterp t;
  ASSERT_EQ(t.start("at(a, point(1, 1)).\nat(b, point(20, 30)).\n"), std::nullopt);
  TermRef v = output_variables(t, 2);
  // With a variable point, at(a, point(1, 1)) is removed and at(b, ...) is redrawn at its own
  // point, (20, 30), so the origin moves by one character, 8.
  stack_value_with(t, v, {make_term(t, head_word(t, "at"), {v, v + 1})});
  EXPECT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(t.session.drawing.dump(), "4 text (20, 30) \"b\"\n");
  EXPECT_EQ(t.I.draw.originX, 20 + 8);
  EXPECT_EQ(t.I.draw.drawOwner, nullptr);
  EXPECT_EQ(listing(t, "at"), "*** Definitions for at\nat(b, point(#20, #30)).\n");
}

TEST(DefinitionsRetract, ActionsOfARetractedAtFactRun) {
  TestInterp t;
  ASSERT_EQ(t.start("at([[list(q)]], point(2, 3)).\nq(1).\n"), std::nullopt);
  TermRef v = output_variables(t, 2);
  stack_value_with(t, v, {make_term(t, head_word(t, "at"), {v, v + 1})});
  // The item list(q) is run as an action, and its listing reaches the console rather than the
  // drawing.
  EXPECT_EQ(added(t, [&] { EXPECT_EQ(retract_top(t.I), 1); }), "*** Definitions for q\nq(#1).\n");
  EXPECT_EQ(t.I.draw.drawOwner, nullptr);
}

TEST(DefinitionsSave, RetractedEntryIsNotLinkedAgain) {
  TestInterp t;
  ASSERT_EQ(t.start("r(5).\np(1).\np(2).\n"), std::nullopt);
  Workspace& w = t.I.ws;
  // Once p(1) is retracted after the mark is set, only p(2) is newer than the mark, so only p(2)
  // is saved and relinked.
  w.entry_log_mark = entries(atom(t, "r"))[0];
  TermRef v = output_variables(t, 1);
  stack_value_with(t, v, {make_term(t, head_word(t, "p"), {v})});
  ASSERT_EQ(retract_top(t.I), 1);
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }), "LOGICAL MODE DEF**\np(#2).\n");
  EXPECT_EQ(listing(t, "p"), "*** Definitions for p\np(#2).\n");
}

TEST(DefinitionsSave, TaughtMarkerIsNotLinkedAgain) {
  TestInterp t;
  ASSERT_EQ(t.start("p(1).\n"), std::nullopt);
  Atom* p = atom(t, "p");
  const std::vector<ClauseEntry*> before = entries(p);
  teach(t.I, p);
  // After taught, the marker is still in the entry_log, but save_definitions neither prints it nor
  // puts it back into p's list.
  taught(t.I, p);
  EXPECT_EQ(added(t, [&] { save_definitions(t.I); }), "");
  EXPECT_EQ(entries(p), before);
  EXPECT_EQ(t.I.ws.teach_marker_count, 0);
}

}  // namespace
}  // namespace kvl

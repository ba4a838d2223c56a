// The copying operations: fresh copies and their copy_map, clauses made from
// terms, alias environments, the fixing copy of answers with its depth limit,
// ground copies, and terms built from lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/copy.h"
#include "core/unify.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// A skeleton as text: local slots as _k (k = slot - var_begin), "_" for the
// anonymous slot, #k for global slot k. Bindings are not followed.
std::string show(const Workspace& w, const Word* t) {
  // Variables are told apart by their var_area index: index 0 is the anonymous slot, indexes below
  // var_begin are global slots, and the rest are local slots numbered from var_begin, so var_begin
  // + 2 prints as _2.
  if (is_var(w, t)) {
    const int index = var_index(w, t);
    if (index == 0) return "_";
    if (index < w.var_begin) return "#" + std::to_string(index);
    return "_" + std::to_string(index - w.var_begin);
  }
  // Leaves carry a tag in their first word and their payload after it; an image prints only the
  // word that follows its tag.
  if (t[0] == INT_TAG) return std::to_string(int_value(t));
  if (t[0] == STRING_TAG) return "\"" + std::string(string_text(t)) + "\"";
  if (t[0] == IMAGE_TAG) return "image(" + std::to_string(t[1]) + ")";
  // A head word of 0 marks the list shape: a null first argument is the empty list, otherwise t[1]
  // is the element and t[2] the tail.
  if (t[0] == 0) {
    if (!t[1]) return "[]";
    std::string text = "[" + show(w, reinterpret_cast<const Word*>(t[1]));
    const Word* tail = reinterpret_cast<const Word*>(t[2]);
    // The tail is followed while it is a list cell that is not a variable, so [a, b | T] prints as
    // one bracket rather than as nested cells.
    while (!is_var(w, tail) && is_list_cell(tail)) {
      text += ", " + show(w, reinterpret_cast<const Word*>(tail[1]));
      tail = reinterpret_cast<const Word*>(tail[2]);
    }
    // Only a tail that is a variable or is not nil-shaped is printed after " | "; a copied empty
    // list that is not w.nil still closes the list plainly.
    if (is_var(w, tail) || !is_nil_shape(tail)) text += " | " + show(w, tail);
    return text + "]";
  }
  // Any other head word is a functor whose arguments run until a zero word, so an atom such as f
  // is {f, 0} and prints without parentheses, while f(1) is {f, ptr, 0}.
  std::string text = functor_name(t);
  for (int i = 1; t[i]; ++i) text += (i == 1 ? "(" : ", ") + show(w, reinterpret_cast<const Word*>(t[i]));
  return t[1] ? text + ")" : text;
}

// A clause as "head :- goal, goal / variable count"; "-" for a null head.
std::string show_clause(const Workspace& w, Clause* clause) {
  // A clause made from a body alone has a null head, which prints as "-" so the tables can tell it
  // from a head.
  std::string text = clause->head ? show(w, clause->head) : "-";
  text += " :-";
  // The goal slots end at a null entry, so a clause with no goals prints " :- / n".
  TermRef* goals = clause->goal_slots();
  for (int i = 0; goals[i]; ++i) text += (i == 0 ? " " : ", ") + show(w, goals[i]);
  // var_count is appended so the tables also check how many variables the clause was given.
  return text + " / " + std::to_string(clause->var_count);
}

// std::less and std::less_equal give a total order even for pointers into unrelated blocks, where
// the built-in operators would not; a null block is skipped.
bool in_heap(const Workspace& w, const void* p) {
  const auto* b = static_cast<const std::byte*>(p);
  return std::any_of(w.heap_blocks.begin(), w.heap_blocks.end(), [&](std::byte* block) {
    return block && std::less_equal<const std::byte*>()(block, b) &&
           std::less<const std::byte*>()(b, block + w.limits.block_size);
  });
}

// The temp area is checked the same way over its TMPHSIZE bytes.
bool in_temp_area(const Workspace& w, const void* p) {
  const auto* b = static_cast<const std::byte*>(p);
  return std::less_equal<const std::byte*>()(w.temp_area.get(), b) &&
         std::less<const std::byte*>()(b, w.temp_area.get() + TMPHSIZE);
}

// Reads the fact t(A1, ..., An) after optional declarations and gives its
// arguments under one cleared environment; global_env is made and cleared.
struct Source {
  // Owns the interpreter, so the clause, the environments and every term a test builds live only
  // as long as this Source.
  TestInterp t;
  Clause* clause = nullptr;
  Environment env = nullptr;
  std::size_t console_before = 0;

  explicit Source(const std::string& args, const std::string& declarations = "") {
    // start gives a value only when loading fails, so an empty result means the declarations and
    // the fact were read.
    EXPECT_FALSE(t.start(declarations + "t(" + args + ").\n").has_value());
    Workspace& w = t.I.ws;
    // The first clause of t is the fact just loaded; its head's arguments are what arg(i) returns.
    clause = reinterpret_cast<Atom*>(lookup_atom(t.I, "t"))->definitions->clause;
    // global_env gets a cell for every slot of the var area.
    w.global_env = new_env(VAR_AREA_SIZE);
    env = new_env(static_cast<int>(clause->var_count));
    // The trail is emptied and var_next set back to var_begin, so every test starts numbering
    // fresh slots at _0, as the expected texts assume.
    w.trail_top = nullptr;
    w.var_next = w.var_begin;
    // The console length after loading is kept so new_console returns only what the test itself
    // caused to be printed.
    console_before = t.console().size();
  }
  Workspace& ws() { return t.I.ws; }
  // head[i] holds the pointer to the i-th argument; head[0] is the functor.
  TermRef arg(int i) const { return reinterpret_cast<TermRef>(clause->head[i]); }
  // The slot at var_begin + k is the skeleton variable numbered k in the source clause, the same
  // one show prints as _k.
  TermRef slot(int k) { return &ws().var_area[ws().var_begin + k]; }
  Environment new_env(int cells) {
    // Three words are taken for each cell, and at least one cell, so a clause with no variables
    // still gets a block to clear.
    auto env_cells = reinterpret_cast<Environment>(heap_words(t.I, 3 * static_cast<std::size_t>(std::max(cells, 1))));
    clear_env(t.I, env_cells, cells);
    return env_cells;
  }
  std::string new_console() const { return t.console().substr(console_before); }
  std::string show(const Word* term) { return kvl::show(ws(), term); }
  // The record (term, e) stands for; the test fails when it is an unbound variable.
  TermRef value_of(TermRef term, Environment e) {
    // Passes only when deref finds a value rather than an unbound variable; the term handed back
    // is what the callers then print.
    EXPECT_EQ(deref(ws(), term, e), nullptr);
    return term;
  }
};

// Records built directly in the heap.
TermRef compound(Interp& I, Word head, const std::vector<TermRef>& args) {
  // One word for the head, one per argument and a terminating zero word, the layout show and the
  // copy functions read.
  Word* t = heap_words(I, args.size() + 2);
  t[0] = head;
  for (std::size_t i = 0; i < args.size(); ++i) t[i + 1] = reinterpret_cast<Word>(args[i]);
  t[args.size() + 1] = 0;
  return t;
}

// A list cell is a record whose head word is 0, with the element and the tail as its two
// arguments.
TermRef list_cell(Interp& I, TermRef head, TermRef tail) { return compound(I, 0, {head, tail}); }

// The list [0, 1, ..., n - 1].
TermRef int_list(Interp& I, int n) {
  // Built back to front so each new cell points at the list already made: for n = 3 it makes [2],
  // then [1, 2], then [0, 1, 2], with no recursion even for a million elements.
  TermRef list = I.ws.nil;
  for (int i = n - 1; i >= 0; --i) list = list_cell(I, make_int(I, i), list);
  return list;
}

// Checks that `list` is [0, 1, ..., n - 1] and returns its final tail.
const Word* expect_int_list(const Word* list, int n) {
  // Returns the tail after n elements so callers can tell whether the list ends in w.nil itself or
  // in a nil-shaped copy.
  for (int i = 0; i < n; ++i) {
    if (!is_list_cell(list)) {
      ADD_FAILURE() << "list ends after " << i << " elements";
      return list;
    }
    const Word* element = reinterpret_cast<const Word*>(list[1]);
    if (element[0] != INT_TAG || int_value(element) != i) {
      ADD_FAILURE() << "element " << i << " differs";
      return list;
    }
    list = reinterpret_cast<const Word*>(list[2]);
  }
  return list;
}

// ---------------------------------------------------------------- copy_fresh

TEST(CopyFresh, SkeletonsTable) {
  struct Case {
    const char* term;
    const char* copy;
    int fresh;
  };
  // Fresh slots go to distinct variables in the order first met, left to right: in f(Y, g(X, Y),
  // [X, Z | T]) Y gets _0, X _1, Z _2 and T _3, so fresh is 4.
  const Case cases[] = {
      {"a", "a", 0},
      {"f(X, Y, X)", "f(_0, _1, _0)", 2},
      {"f(Y, g(X, Y), [X, Z | T])", "f(_0, g(_1, _0), [_1, _2 | _3])", 4},
      {"f(1, -7, \"ab\", [])", "f(1, -7, \"ab\", [])", 0},
      {"[a, b, c]", "[a, b, c]", 0},
      {"[]", "[]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Source s(c.term);
    TermRef copy = copy_fresh(s.t.I, s.arg(1), s.env);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(s.show(copy), c.copy);
    // The number of slots handed out is var_next minus var_begin.
    EXPECT_EQ(s.ws().var_next - s.ws().var_begin, c.fresh);
  }
}

// Y is the clause's first variable, so it is both source slot 0 and the first variable met, and
// copy_map entry 0 pairs it with its environment.
TEST(CopyFresh, CopyMapRecordsWhichVariableEachSlotStandsFor) {
  Source s("f(Y, g(X), Y)");
  ASSERT_NE(copy_fresh(s.t.I, s.arg(1), s.env), nullptr);
  const Workspace& w = s.ws();
  ASSERT_EQ(w.var_next, w.var_begin + 2);
  EXPECT_EQ(w.copy_map[0].var, s.slot(0));
  EXPECT_EQ(w.copy_map[0].env, s.env);
  EXPECT_EQ(w.copy_map[1].var, s.slot(1));
  EXPECT_EQ(w.copy_map[1].env, s.env);
}

// Numbering continues across calls while var_next is kept: X, met in the first copy as _0, stays
// _0 in the second, and Y becomes _1; after the reset Y is met first and takes _0.
TEST(CopyFresh, SameVariableKeepsItsSlotUntilVarNextIsReset) {
  Source s("f(X), g(Y, X)");
  Workspace& w = s.ws();
  TermRef first = copy_fresh(s.t.I, s.arg(1), s.env);
  TermRef second = copy_fresh(s.t.I, s.arg(2), s.env);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(s.show(first), "f(_0)");
  EXPECT_EQ(s.show(second), "g(_1, _0)");
  w.var_next = w.var_begin;
  TermRef again = copy_fresh(s.t.I, s.arg(2), s.env);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(s.show(again), "g(_0, _1)");
}

// A variable is the pair of skeleton slot and environment, so X under s.env and X under other are
// two variables with two slots, told apart by copy_map's env.
TEST(CopyFresh, OneSkeletonUnderTwoEnvironmentsGivesTwoSlots) {
  Source s("f(X)");
  Environment other = s.new_env(1);
  TermRef pair = compound(s.t.I, lookup_atom(s.t.I, "p"), {s.slot(0), s.slot(1)});
  Environment outer = s.new_env(2);
  bind(s.ws(), &outer[0], s.arg(1), s.env);
  bind(s.ws(), &outer[1], s.arg(1), other);
  TermRef copy = copy_fresh(s.t.I, pair, outer);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "p(f(_0), f(_1))");
  EXPECT_EQ(s.ws().copy_map[0].env, s.env);
  EXPECT_EQ(s.ws().copy_map[1].env, other);
}

// X and Y both lead to Z, so all three end at one variable, one slot, and copy_map records Z, the
// end of the chain.
TEST(CopyFresh, VariablesBoundToOneVariableShareItsSlot) {
  Source s("f(X, Y, Z)");
  Workspace& w = s.ws();
  bind(w, &s.env[0], s.slot(2), s.env);
  bind(w, &s.env[1], s.slot(2), s.env);
  TermRef copy = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "f(_0, _0, _0)");
  EXPECT_EQ(w.copy_map[0].var, s.slot(2));
}

// X's binding is followed into value_env, where Z is met before the source's Y, so Z takes _0 and
// Y _1; the copied record and its int and string leaves are all new.
TEST(CopyFresh, BoundVariablesAreReplacedByCopiesOfTheirValues) {
  Source s("f(X, Y), g(1, \"ab\", Z)");
  Workspace& w = s.ws();
  Environment value_env = s.new_env(3);
  bind(w, &s.env[0], s.arg(2), value_env);
  TermRef copy = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "f(g(1, \"ab\", _0), _1)");
  const Word* value = s.arg(2);
  const Word* value_copy = reinterpret_cast<const Word*>(copy[1]);
  EXPECT_NE(value_copy, value);
  EXPECT_NE(value_copy[1], value[1]);
  EXPECT_NE(value_copy[2], value[2]);
  EXPECT_EQ(w.copy_map[0].var, s.slot(2));
  EXPECT_EQ(w.copy_map[0].env, value_env);
  EXPECT_EQ(w.copy_map[1].var, s.slot(1));
  EXPECT_EQ(w.copy_map[1].env, s.env);
}

// After the trail is undone and the environments are reused with new bindings, the copy reads the
// same, so it points into neither environment; it also lies outside the heap blocks.
TEST(CopyFresh, TheCopyDependsOnNoEnvironment) {
  Source s("f(X, Y), g(Z, 3)");
  Workspace& w = s.ws();
  Environment value_env = s.new_env(3);
  bind(w, &s.env[0], s.arg(2), value_env);
  TermRef copy = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(copy, nullptr);
  const std::string before = s.show(copy);
  // Unbinding X and reusing the source environments leaves the copy as it was.
  undo_to(s.t.I, nullptr);
  clear_env(s.t.I, s.env, static_cast<int>(s.clause->var_count));
  bind(w, &s.env[0], make_int(s.t.I, 9), nullptr);
  bind(w, &value_env[2], make_int(s.t.I, 8), nullptr);
  EXPECT_EQ(before, "f(g(_0, 3), _1)");
  EXPECT_EQ(s.show(copy), before);
  EXPECT_FALSE(in_heap(w, copy));
}

// The empty list comes back as a new nil-shaped record, not as w.nil, and unification in either
// order still accepts it as the empty list; the tail of a copied [a] is the same.
TEST(CopyFresh, CopiedEmptyListIsANewRecordThatUnifiesWithNil) {
  Source s("[], [a]");
  Workspace& w = s.ws();
  TermRef empty = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(s.arg(1), w.nil);
  EXPECT_NE(empty, w.nil);
  EXPECT_TRUE(is_nil_shape(empty));
  EXPECT_EQ(unify(s.t.I, empty, s.env, w.nil, s.env), 1);
  EXPECT_EQ(unify(s.t.I, w.nil, s.env, empty, s.env), 1);

  TermRef one = copy_fresh(s.t.I, s.arg(2), s.env);
  ASSERT_NE(one, nullptr);
  const Word* tail = reinterpret_cast<const Word*>(one[2]);
  EXPECT_NE(tail, w.nil);
  EXPECT_TRUE(is_nil_shape(tail));
  EXPECT_EQ(unify(s.t.I, one, s.env, s.arg(2), s.env), 1);
}

// g(A, B) whose A is bound to f(V1, ..., Vk) under one environment and B to
// f(V1, ..., Vj) under another: k + j distinct unbound variables in all.
TermRef term_with_variables(Source& s, int count) {
  // room is the number of local slots; part(n) is f over the first n slots, or the atom f when n
  // is 0.
  Interp& I = s.t.I;
  Workspace& w = s.ws();
  const int room = VAR_AREA_SIZE - w.var_begin;
  const Word f = lookup_atom(I, "f");
  auto part = [&](int n) {
    std::vector<TermRef> slots;
    for (int k = 0; k < n; ++k) slots.push_back(s.slot(k));
    return n ? compound(I, f, slots) : make_atom_term(I, reinterpret_cast<const void*>(f));
  };
  // Up to room variables come from one environment and the rest from a second, so count = room + 1
  // gives f(room slots) and f(one slot), room + 1 distinct variables in all.
  const int first = std::min(count, room);
  Environment outer = s.new_env(2);
  bind(w, &outer[0], part(first), s.new_env(room));
  bind(w, &outer[1], part(count - first), s.new_env(room));
  TermRef g = compound(I, lookup_atom(I, "g"), {s.slot(0), s.slot(1)});
  // g's two slots are cells of outer, so the copy has to start from outer.
  s.env = outer;
  return g;
}

TEST(CopyFresh, MoreFreshVariablesThanTheVarAreaHoldsGiveNull) {
  struct Case {
    const char* declarations;
    int beyond_room;  // fresh variables needed minus the slots there are
    bool copied;
  };
  const Case cases[] = {
      {"", 0, true},         {"", 1, false},         {"", 100, false},
      {"# G H.\n", 0, true}, {"# G H.\n", 1, false}, {"# G H.\n", 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.declarations) + std::to_string(c.beyond_room));
    Source s("x", c.declarations);
    Workspace& w = s.ws();
    const int begin = w.var_begin;
    // Declaring the two names moves var_begin from 1 to 3, so each case runs with a smaller room.
    ASSERT_EQ(begin, *c.declarations ? 3 : 1);
    TermRef term = term_with_variables(s, VAR_AREA_SIZE - begin + c.beyond_room);
    const Allocator fix_alloc = w.fix_alloc;
    TermRef copy = copy_fresh(s.t.I, term, s.env);
    EXPECT_EQ(copy != nullptr, c.copied);
    // var_next stops at VAR_AREA_SIZE whether the variables fit exactly or overflow, and only the
    // overflow prints its message and gives null.
    EXPECT_EQ(w.var_next, VAR_AREA_SIZE);
    EXPECT_EQ(w.var_begin, begin);
    EXPECT_EQ(s.new_console(), c.copied ? "" : "Var area has overflowed.\n");
    // The fields around var_area and copy_map are untouched.
    EXPECT_EQ(w.nil[0], 0u);
    EXPECT_EQ(w.nil[1], 0u);
    EXPECT_EQ(w.fix_alloc, fix_alloc);
    EXPECT_EQ(w.teach_marker_count, 0);
    const int room = VAR_AREA_SIZE - begin;
    EXPECT_EQ(w.copy_map[room - 1].var, s.slot(room - 1));
  }
}

// A million cells are copied with engine.nesting back at 0; the list ends in a nil-shaped copy
// rather than w.nil, and null environments suffice for unification since neither list has
// variables.
TEST(CopyFresh, MillionElementListIsCopied) {
  Source s("x");
  Workspace& w = s.ws();
  TermRef list = int_list(s.t.I, 1000000);
  TermRef copy = copy_fresh(s.t.I, list, s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, list);
  const Word* end = expect_int_list(copy, 1000000);
  EXPECT_TRUE(is_nil_shape(end));
  EXPECT_NE(end, w.nil);
  EXPECT_EQ(unify(s.t.I, copy, nullptr, list, nullptr), 1);
  EXPECT_EQ(s.t.I.engine.nesting, 0);
}

// ---------------------------------------------------------------- clausify

TEST(CopyClausify, ClausesTable) {
  struct Case {
    const char* args;  // the last argument is converted
    const char* clause;
  };
  // A neck splits head from body, commas are flattened however they nest, a term without a neck
  // has a null head, unbound variable goals are dropped, and the head's variables are numbered
  // first.
  const Case cases[] = {
      {"':-'(h(X, Y), ','(p(Y, Z), q(Z, X)))", "h(_0, _1) :- p(_1, _2), q(_2, _0) / 3"},
      // B comes first in the source but the head's A is numbered first.
      {"B, ':-'(h(A), ','(q(B, A), r))", "h(_0) :- q(_1, _0), r / 2"},
      {"':-'(h, p)", "h :- p / 0"},
      {"','(a, ','(b, c))", "- :- a, b, c / 0"},
      {"','(','(a, b), c)", "- :- a, b, c / 0"},
      {"','(a, ','(f(X), g(X, Y)))", "- :- a, f(_0), g(_0, _1) / 2"},
      {"p(X)", "- :- p(_0) / 1"},
      {"a", "- :- a / 0"},
      {"[a, X]", "- :- [a, _0] / 1"},
      {"','(a, ','(X, b))", "- :- a, b / 0"},
      {"','(X, a)", "- :- a / 0"},
      {"','(X, Y)", "- :- / 0"},
      {"':-'(h(X), X)", "h(_0) :- / 1"},
      {"':-'(h(X), ','(X, p(Y)))", "h(_0) :- p(_1) / 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Source s(c.args);
    // The converted argument is the last one, found by running to the head's terminating zero
    // word.
    int n = 1;
    while (s.clause->head[n + 1]) ++n;
    Clause* clause = clausify(s.t.I, s.arg(n), s.env);
    ASSERT_NE(clause, nullptr);
    EXPECT_EQ(show_clause(s.ws(), clause), c.clause);
    // The clause is built outside the heap blocks.
    EXPECT_FALSE(in_heap(s.ws(), clause));
  }
}

// The parser stores ':-' and ',' as the premade atoms, which is what lets the source terms above
// count as a neck and conjunctions.
TEST(CopyClausify, NeckAndCommaAreThePremadeAtoms) {
  Source s("':-'(h, ','(a, b))");
  EXPECT_EQ(s.arg(1)[0], reinterpret_cast<Word>(premade_atom(s.t.I, ATOM_NECK)));
  EXPECT_EQ(reinterpret_cast<TermRef>(s.arg(1)[2])[0], reinterpret_cast<Word>(premade_atom(s.t.I, ATOM_COMMA)));
}

// B is the clause's first variable, source slot 0, yet copy_map entry 0 is A, because the head is
// copied before the body.
TEST(CopyClausify, HeadVariablesAreRecordedFirstInCopyMap) {
  Source s("B, ':-'(h(A), q(B, A))");
  ASSERT_NE(clausify(s.t.I, s.arg(2), s.env), nullptr);
  const Workspace& w = s.ws();
  EXPECT_EQ(w.copy_map[0].var, s.slot(1));
  EXPECT_EQ(w.copy_map[1].var, s.slot(0));
}

// clausify numbers from var_begin whatever var_next held before, so p(X, Y) still gets _0 and _1.
TEST(CopyClausify, ResetsVarNextBeforeCopying) {
  Source s("p(X, Y)");
  s.ws().var_next = s.ws().var_begin + 5;
  Clause* clause = clausify(s.t.I, s.arg(1), s.env);
  ASSERT_NE(clause, nullptr);
  EXPECT_EQ(show_clause(s.ws(), clause), "- :- p(_0, _1) / 2");
}

// When the whole term is an unbound variable nothing is made, and var_next keeps its value of
// var_begin + 3.
TEST(CopyClausify, UnboundVariableGivesNull) {
  Source s("X");
  Workspace& w = s.ws();
  w.var_next = w.var_begin + 3;
  EXPECT_EQ(clausify(s.t.I, s.arg(1), s.env), nullptr);
  EXPECT_EQ(w.var_next, w.var_begin + 3);
}

// X leads to (b, Y) under inner and inner's Y to c, so both the top of the conjunction and a goal
// inside it are followed through bindings.
TEST(CopyClausify, BindingsAreFollowedAtEveryLevelOfTheConjunction) {
  // X is bound to (b, Y) and Y to c, each under its own environment.
  Source s("X, ','(a, X), ','(b, Y), c");
  Workspace& w = s.ws();
  Environment inner = s.new_env(4);
  bind(w, &s.env[0], s.arg(3), inner);
  bind(w, &inner[1], s.arg(4), nullptr);
  Clause* clause = clausify(s.t.I, s.arg(1), s.env);
  ASSERT_NE(clause, nullptr);
  EXPECT_EQ(show_clause(w, clause), "- :- b, c / 0");
  clause = clausify(s.t.I, s.arg(2), s.env);
  ASSERT_NE(clause, nullptr);
  EXPECT_EQ(show_clause(w, clause), "- :- a, b, c / 0");
}

// ---------------------------------------------------------------- bind_aliases

// Copies f(X, Y) with fresh numbering and makes its alias environment.
struct Aliased {
  // Copies f(X, Y) fresh, then gives each of its n slots an alias cell; mark is the trail top
  // before bind_aliases, so undoing to it removes the aliases.
  Source s{"f(X, Y), f(1, 2)"};
  TermRef copy = nullptr;
  Environment aliases = nullptr;
  Binding* mark = nullptr;
  int n = 0;

  Aliased() {
    Workspace& w = s.ws();
    copy = copy_fresh(s.t.I, s.arg(1), s.env);
    n = w.var_next - w.var_begin;
    aliases = s.new_env(n);
    mark = w.trail_top;
    bind_aliases(s.t.I, aliases, n);
  }
  bool source_bound(int k) const { return s.env[k].value != nullptr; }
};

// Each alias cell k points at the variable copy_map recorded for slot k; the cells go on the trail
// in ascending order, so cell 1 is on top and links to cell 0, which links to mark.
TEST(CopyBindAliases, CellsStandForTheRecordedVariablesOnTheTrail) {
  Aliased a;
  ASSERT_NE(a.copy, nullptr);
  ASSERT_EQ(a.n, 2);
  for (int k = 0; k < a.n; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a.aliases[k].value, a.s.slot(k));
    EXPECT_EQ(a.aliases[k].value_env, a.s.env);
  }
  EXPECT_EQ(a.s.ws().trail_top, &a.aliases[1]);
  EXPECT_EQ(a.aliases[1].trail_link, &a.aliases[0]);
  EXPECT_EQ(a.aliases[0].trail_link, a.mark);
}

// Unifying the copy under the alias environment with f(1, 2) reaches the source's X and Y through
// the alias cells and binds them.
TEST(CopyBindAliases, BindingThroughTheCopyBindsTheSource) {
  Aliased a;
  ASSERT_EQ(unify(a.s.t.I, a.copy, a.aliases, a.s.arg(2), a.s.env), 1);
  EXPECT_TRUE(a.source_bound(0));
  EXPECT_TRUE(a.source_bound(1));
  TermRef x = a.s.value_of(a.s.slot(0), a.s.env);
  TermRef y = a.s.value_of(a.s.slot(1), a.s.env);
  EXPECT_EQ(a.s.show(x), "1");
  EXPECT_EQ(a.s.show(y), "2");
}

// Undoing to mark clears the source bindings and then the alias cells, and the trail top returns
// to mark.
TEST(CopyBindAliases, UndoingPastTheAliasCellsUnbindsThem) {
  Aliased a;
  ASSERT_EQ(unify(a.s.t.I, a.copy, a.aliases, a.s.arg(2), a.s.env), 1);
  undo_to(a.s.t.I, a.mark);
  EXPECT_EQ(a.aliases[0].value, nullptr);
  EXPECT_EQ(a.aliases[1].value, nullptr);
  EXPECT_FALSE(a.source_bound(0));
  EXPECT_FALSE(a.source_bound(1));
  EXPECT_EQ(a.s.ws().trail_top, a.mark);
}

// Undoing only to the top left by bind_aliases clears the source bindings but keeps the aliases in
// place.
TEST(CopyBindAliases, UndoingOnlyTheLaterBindingsKeepsTheAliases) {
  Aliased a;
  Binding* after_aliases = a.s.ws().trail_top;
  ASSERT_EQ(unify(a.s.t.I, a.copy, a.aliases, a.s.arg(2), a.s.env), 1);
  undo_to(a.s.t.I, after_aliases);
  EXPECT_FALSE(a.source_bound(0));
  EXPECT_FALSE(a.source_bound(1));
  EXPECT_EQ(a.aliases[0].value, a.s.slot(0));
  EXPECT_EQ(a.aliases[1].value, a.s.slot(1));
}

// ---------------------------------------------------------------- fixterm

constexpr const char* DEPTH_BOX = "va2v: Recursion too deep(fixterm)";

// A term whose deepest part lies `levels` below its top, nested as `shape`
// says: through the first argument, through the last, or a list of ints.
enum class Shape { FIRST, LAST, LIST };

// FIRST nests through the first argument, f(f(a, 1), 1) for 2 levels; LAST through the last, f(1,
// f(1, a)); LIST makes a list of that many ints, one level per cell.
TermRef nested(Interp& I, Shape shape, int levels) {
  if (shape == Shape::LIST) return int_list(I, levels);
  const Word f = lookup_atom(I, "f");
  TermRef term = make_atom_term(I, reinterpret_cast<const void*>(lookup_atom(I, "a")));
  for (int i = 0; i < levels; ++i) {
    TermRef one = make_int(I, 1);
    term = shape == Shape::FIRST ? compound(I, f, {term, one}) : compound(I, f, {one, term});
  }
  return term;
}

// Prepares a query environment for the query variables of the source fact.
void make_query(Source& s) {
  // The source environment becomes the query environment, and var_next is set past its variables
  // so their slots count as query variables; the temp area is reset before fixterm copies into it.
  Workspace& w = s.ws();
  w.query_env = s.env;
  w.var_next = w.var_begin + static_cast<int>(s.clause->var_count);
  temp_reset(s.t.I);
}

TEST(CopyFixterm, DepthLimitTable) {
  struct Case {
    Shape shape;
    int levels;
    bool copied;
  };
  // The boundary is the same for all three shapes, each list cell counting as a level: 99 levels
  // are copied, 100 or more give null, one box and no console text.
  const Case cases[] = {
      {Shape::FIRST, 1, true},   {Shape::FIRST, 99, true},  {Shape::FIRST, 100, false},
      {Shape::FIRST, 150, false}, {Shape::LAST, 99, true},  {Shape::LAST, 100, false},
      {Shape::LIST, 99, true},   {Shape::LIST, 100, false}, {Shape::LIST, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.shape)) + " " + std::to_string(c.levels));
    Source s("x");
    make_query(s);
    TermRef term = nested(s.t.I, c.shape, c.levels);
    TermRef copy = fixterm(s.t.I, term, s.env);
    EXPECT_EQ(copy != nullptr, c.copied);
    if (copy) {
      // A copy made within the limit prints exactly as its source.
      EXPECT_EQ(s.show(copy), s.show(term));
    }
    EXPECT_EQ(s.t.front_end.boxes, c.copied ? std::vector<std::string>{} : std::vector<std::string>{DEPTH_BOX});
    EXPECT_EQ(s.new_console(), "");
  }
}

// Following X's binding adds the level of f(a) but none of its own: 98 f records above f(a) copy,
// and one more f fails.
TEST(CopyFixterm, DepthCountsRecordsNotBindings) {
  // 98 levels of f above X, X bound to f(a): the deepest part lies 99 below.
  Source s("X");
  make_query(s);
  TermRef inner = nested(s.t.I, Shape::FIRST, 1);
  bind(s.ws(), &s.env[0], inner, nullptr);
  TermRef term = s.slot(0);
  for (int i = 0; i < 98; ++i) term = compound(s.t.I, lookup_atom(s.t.I, "f"), {term, make_int(s.t.I, 1)});
  EXPECT_NE(fixterm(s.t.I, term, s.env), nullptr);
  EXPECT_TRUE(s.t.front_end.boxes.empty());
  term = compound(s.t.I, lookup_atom(s.t.I, "f"), {term, make_int(s.t.I, 1)});
  EXPECT_EQ(fixterm(s.t.I, term, s.env), nullptr);
  EXPECT_EQ(s.t.front_end.boxes, std::vector<std::string>{DEPTH_BOX});
}

TEST(CopyFixterm, LeavesAreCopiedWithTheFixAllocator) {
  Source s("f(7, \"ab\")");
  Workspace& w = s.ws();
  make_query(s);
  // With the default allocator the copy and its int and string leaves are new records in the temp
  // area.
  TermRef copy = fixterm(s.t.I, s.arg(1), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "f(7, \"ab\")");
  EXPECT_TRUE(in_temp_area(w, copy));
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(copy[i], s.arg(1)[i]);
    EXPECT_TRUE(in_temp_area(w, reinterpret_cast<const void*>(copy[i])));
  }

  // Switching fix_alloc to heap_alloc puts the copy in the heap; it is set back to temp_alloc so
  // later fixterm calls use the temp area again.
  w.fix_alloc = heap_alloc;
  TermRef on_heap = fixterm(s.t.I, s.arg(1), s.env);
  w.fix_alloc = temp_alloc;
  ASSERT_NE(on_heap, nullptr);
  EXPECT_EQ(s.show(on_heap), "f(7, \"ab\")");
  EXPECT_TRUE(in_heap(w, on_heap));
  EXPECT_TRUE(in_heap(w, reinterpret_cast<const void*>(on_heap[1])));
}

// Image records and w.nil are returned as the same pointer; the source's [] is w.nil itself, and a
// record holding them is copied while both arguments stay shared.
TEST(CopyFixterm, ImageReferencesAndNilAreReturnedUnchanged) {
  Source s("[]");
  Workspace& w = s.ws();
  make_query(s);
  Word image[2] = {IMAGE_TAG, 392};
  EXPECT_EQ(fixterm(s.t.I, image, s.env), image);
  EXPECT_EQ(fixterm(s.t.I, w.nil, s.env), w.nil);
  EXPECT_EQ(fixterm(s.t.I, s.arg(1), s.env), w.nil);
  TermRef pair = compound(s.t.I, lookup_atom(s.t.I, "p"), {image, w.nil});
  TermRef copy = fixterm(s.t.I, pair, s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, pair);
  EXPECT_EQ(copy[1], reinterpret_cast<Word>(image));
  EXPECT_EQ(copy[2], reinterpret_cast<Word>(w.nil));
}

// A nil-shaped record made by copy_fresh is not w.nil, so fixterm copies it once more.
TEST(CopyFixterm, ACopiedEmptyListIsCopiedAgain) {
  Source s("[]");
  make_query(s);
  TermRef empty = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(empty, nullptr);
  TermRef copy = fixterm(s.t.I, empty, s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, empty);
  EXPECT_NE(copy, s.ws().nil);
  EXPECT_TRUE(is_nil_shape(copy));
}

// An unbound query variable comes back as its own slot, not as a copy.
TEST(CopyFixterm, UnboundQueryVariableIsItsOwnSlot) {
  Source s("X, Y");
  make_query(s);
  TermRef copy = fixterm(s.t.I, s.slot(1), s.env);
  EXPECT_EQ(copy, s.slot(1));
}

// X leads to f(Z', W') under other and Y to Z', so Z' becomes Y's slot _1, while W' is replaced by
// its value 5.
TEST(CopyFixterm, VariableReachedFromAQueryVariableBecomesItsSlot) {
  // Query t(X, Y, Z, W); X := f(Z', W') and Y := Z' under another
  // environment, W' := 5. Z' is what Y leads to, so it becomes Y's slot.
  Source s("X, Y, f(Z, W)");
  Workspace& w = s.ws();
  make_query(s);
  Environment other = s.new_env(4);
  bind(w, &s.env[0], s.arg(3), other);
  bind(w, &s.env[1], s.slot(2), other);
  bind(w, &other[3], make_int(s.t.I, 5), nullptr);
  TermRef copy = fixterm(s.t.I, s.slot(0), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "f(_1, 5)");
  EXPECT_TRUE(s.t.front_end.boxes.empty());
}

// X is bound to Y, so Y's variable is reached from slot 0 first and is shown as _0 in g(Y).
TEST(CopyFixterm, AliasedQueryVariablesGiveTheFirstSlot) {
  Source s("X, Y, g(Y)");
  Workspace& w = s.ws();
  make_query(s);
  bind(w, &s.env[0], s.slot(1), s.env);
  TermRef copy = fixterm(s.t.I, s.arg(3), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "g(_0)");
}

// Z' is reached through the query's Z, but W' through no query variable, so the first copy gives
// null with no box and no console text; once W' is bound to 5 the copy succeeds.
TEST(CopyFixterm, VariableNoQueryVariableLeadsToGivesNull) {
  Source s("X, f(Z, W)");
  Workspace& w = s.ws();
  make_query(s);
  Environment other = s.new_env(3);
  bind(w, &s.env[0], s.arg(2), other);
  bind(w, &s.env[1], s.slot(1), other);
  // Z' is reached through the query's Z, W' through nothing.
  EXPECT_EQ(fixterm(s.t.I, s.slot(0), s.env), nullptr);
  EXPECT_TRUE(s.t.front_end.boxes.empty());
  EXPECT_EQ(s.new_console(), "");
  bind(w, &other[2], make_int(s.t.I, 5), nullptr);
  TermRef copy = fixterm(s.t.I, s.slot(0), s.env);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), "f(_1, 5)");
  // Only the slots below var_next are query variables: without Z, Z' is unrelated.
  w.var_next = w.var_begin + 1;
  EXPECT_EQ(fixterm(s.t.I, s.slot(0), s.env), nullptr);
}

// ---------------------------------------------------------------- copy_ground

TEST(CopyGround, VariablesAndNilStayLeavesAreCopied) {
  // copy_ground takes no environment and follows no bindings: X, bound to 3, stays its skeleton
  // slot, and w.nil and the anonymous variable stay shared, while the int, the string and g(Y) are
  // new records outside the heap blocks.
  Source s("f(X, [], 7, \"ab\", g(Y), _)");
  Workspace& w = s.ws();
  bind(w, &s.env[0], make_int(s.t.I, 3), nullptr);
  const Word* source = s.arg(1);
  TermRef copy = copy_ground(s.t.I, s.arg(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_EQ(s.show(copy), "f(_0, [], 7, \"ab\", g(_1), _)");
  EXPECT_EQ(copy[1], source[1]);
  EXPECT_EQ(copy[2], reinterpret_cast<Word>(w.nil));
  EXPECT_EQ(copy[6], source[6]);
  for (int i : {3, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_NE(copy[i], source[i]);
    EXPECT_FALSE(in_heap(w, reinterpret_cast<const void*>(copy[i])));
  }
  EXPECT_FALSE(in_heap(w, copy));
}

// Variables, the anonymous variable, w.nil and images come back as the very same pointer.
TEST(CopyGround, UnchangedTable) {
  Source s("X, []");
  Word image[2] = {IMAGE_TAG, 17};
  const TermRef unchanged[] = {s.arg(1), anon_var(s.ws()), s.ws().nil, image};
  for (TermRef term : unchanged) {
    SCOPED_TRACE(s.show(term));
    EXPECT_EQ(copy_ground(s.t.I, term), term);
  }
}

// The nil-shaped tail made by copy_fresh is not w.nil, so copy_ground copies it again.
TEST(CopyGround, CopiedEmptyListIsCopiedAgain) {
  Source s("[a]");
  TermRef once = copy_fresh(s.t.I, s.arg(1), s.env);
  ASSERT_NE(once, nullptr);
  TermRef twice = copy_ground(s.t.I, once);
  ASSERT_NE(twice, nullptr);
  EXPECT_NE(twice[2], once[2]);
  EXPECT_EQ(s.show(twice), "[a]");
}

// Unlike fixterm, copy_ground has no depth limit: 1000 levels are copied and no box is shown.
TEST(CopyGround, NestingBeyondTheFixingDepthIsCopied) {
  Source s("x");
  TermRef term = nested(s.t.I, Shape::FIRST, 1000);
  TermRef copy = copy_ground(s.t.I, term);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(s.show(copy), s.show(term));
  EXPECT_TRUE(s.t.front_end.boxes.empty());
}

// A million cells are copied with nesting back at 0, and the copy ends in w.nil itself rather than
// in a copy of it.
TEST(CopyGround, MillionElementListIsCopied) {
  Source s("x");
  Workspace& w = s.ws();
  TermRef list = int_list(s.t.I, 1000000);
  TermRef copy = copy_ground(s.t.I, list);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, list);
  EXPECT_FALSE(in_heap(w, copy));
  EXPECT_EQ(expect_int_list(copy, 1000000), w.nil);
  EXPECT_EQ(s.t.I.engine.nesting, 0);
}

// ---------------------------------------------------------------- list_to_term

TEST(CopyListToTerm, BuiltTermsTable) {
  struct Case {
    const char* list;
    const char* term;
    int fresh;
  };
  // The first element gives the functor and the rest the arguments: [h(x, y), 1] makes h(1) from
  // h's name alone; the term is built in the heap.
  const Case cases[] = {
      {"[f, a, X]", "f(a, _0)", 1},
      {"[f]", "f", 0},
      {"[g, 1, \"s\", [x, Y]]", "g(1, \"s\", [x, _0])", 1},
      {"[f, X, X]", "f(_0, _0)", 1},
      // Built from the tail: the last element's variable is numbered first.
      {"[f, X, Y]", "f(_1, _0)", 2},
      {"[h(x, y), 1]", "h(1)", 0},
      {"[f, []]", "f([])", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Source s(c.list);
    TermRef term = list_to_term(s.t.I, s.arg(1), s.env);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(s.show(term), c.term);
    EXPECT_EQ(s.ws().var_next - s.ws().var_begin, c.fresh);
    EXPECT_TRUE(in_heap(s.ws(), term));
  }
}

TEST(CopyListToTerm, NullTable) {
  // Null for the empty list, non-lists, partial or improper lists, and lists whose first element
  // is an unbound variable.
  const char* const lists[] = {"[]", "X", "a", "f(a, b)", "[f | a]", "[f, a | T]", "[X, a]", "[X]"};
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    Source s(list);
    EXPECT_EQ(list_to_term(s.t.I, s.arg(1), s.env), nullptr);
  }
}

// A variable element becomes a fresh slot placed directly as the argument, and copy_map records
// the source X under s.env.
TEST(CopyListToTerm, FreshVariableStandsForTheListElement) {
  Source s("[f, a, X]");
  const Workspace& w = s.ws();
  TermRef term = list_to_term(s.t.I, s.arg(1), s.env);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(term[0], lookup_atom(s.t.I, "f"));
  EXPECT_EQ(reinterpret_cast<TermRef>(term[2]), s.slot(0));
  EXPECT_EQ(w.copy_map[0].var, s.slot(0));
  EXPECT_EQ(w.copy_map[0].env, s.env);
}

// F leads to g(z), whose name alone becomes the functor, and T leads to [X] under other, whose X
// leads to 4, giving g(a, 4).
TEST(CopyListToTerm, ElementsAndTailsAreFollowedThroughBindings) {
  // [F, a | T] with F := g(z), T := [X] and X := 4 under other environments.
  Source s("[F, a | T], g(z), [X]");
  Workspace& w = s.ws();
  Environment other = s.new_env(4);
  bind(w, &s.env[0], s.arg(2), nullptr);
  bind(w, &s.env[1], s.arg(3), other);
  bind(w, &other[2], make_int(s.t.I, 4), nullptr);
  TermRef term = list_to_term(s.t.I, s.arg(1), s.env);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(s.show(term), "g(a, 4)");
}

// The copies hold slots, so they are read under a new environment sized to the fresh count;
// var_next is reset so numbering restarts, and the copied empty lists at their ends are taken as
// list ends.
TEST(CopyListToTerm, AListEndingInACopiedEmptyListWorks) {
  Source s("[f, a, X], [g]");
  Workspace& w = s.ws();
  TermRef copy = copy_fresh(s.t.I, s.arg(1), s.env);
  TermRef single = copy_fresh(s.t.I, s.arg(2), s.env);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(single, nullptr);
  Environment copy_env = s.new_env(w.var_next - w.var_begin);
  w.var_next = w.var_begin;
  TermRef term = list_to_term(s.t.I, copy, copy_env);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(s.show(term), "f(a, _0)");
  term = list_to_term(s.t.I, single, copy_env);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(s.show(term), "g");
}

}  // namespace
}  // namespace kvl

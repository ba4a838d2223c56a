// First-argument indexes: the clauses an index offers for a key, and their
// order, against a walk along the list that passes over clashing clauses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/clause_index.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// First arguments of every kind a clause head or a key can have.
const char* const FIRST_ARGUMENTS[] = {
    "1",    "2",    "-1",       "0",     "a",       "b",    "f(1)", "f(1, 2)", "f",      "g(a)",
    "[]",   "[1]",  "[a, b]",   "\"s\"", "\"t\"",   "X",    "_",    "plus(1, 1)", "'1'", "[X | Y]",
};

std::vector<ClauseEntry*> walk(const Workspace& w, ClauseEntry* from, const Word* key) {
  std::vector<ClauseEntry*> found;
  for (ClauseEntry* e = from; e; e = e->next)
    if (e->kind == ENTRY_CLAUSE && !clashes(w, key, e->clause->head)) found.push_back(e);
  return found;
}

std::vector<ClauseEntry*> step_through(const Workspace& w, const ClauseIndex& index, ClauseEntry* from,
                                       const Word* key) {
  std::vector<ClauseEntry*> found;
  for (ClauseEntry* e = next_indexed(w, index, from, key); e; e = e->next ? next_indexed(w, index, e->next, key) : nullptr)
    found.push_back(e);
  return found;
}

Atom* atom_named(TestInterp& t, const char* name) { return reinterpret_cast<Atom*>(lookup_atom(t.I, name)); }

// Random lists of 8 to 40 clauses, each key of the table against each: the
// index gives exactly the walk's clauses, from the start and from every
// clause of the list.
TEST(ClauseIndex, OffersTheClausesAWalkMeetsInTheirOrder) {
  std::mt19937 random(20);
  constexpr int KINDS = sizeof FIRST_ARGUMENTS / sizeof FIRST_ARGUMENTS[0];
  for (int round = 0; round < 60; ++round) {
    std::string program;
    const int clauses = 8 + static_cast<int>(random() % 33);
    for (int i = 0; i < clauses; ++i)
      program += std::string("p(") + FIRST_ARGUMENTS[random() % KINDS] + ", " + std::to_string(i) + ").\n";
    for (const char* key : FIRST_ARGUMENTS) program += std::string("k(") + key + ").\n";
    SCOPED_TRACE(program);
    TestInterp t;
    t.start(program);
    const Workspace& w = t.I.ws;
    const ClauseIndex* index = clause_index(t.I, atom_named(t, "p"));
    ASSERT_NE(index, nullptr);
    for (ClauseEntry* k = atom_named(t, "k")->definitions; k; k = k->next) {
      const Word* key = argument(k->clause->head, 1);
      if (is_var(w, key)) continue;
      for (ClauseEntry* from = atom_named(t, "p")->definitions; from; from = from->next)
        ASSERT_EQ(step_through(w, *index, from, key), walk(w, from, key));
    }
  }
}

TEST(ClauseIndex, ShortListsAreWalked) {
  TestInterp t;
  t.start("p(1). p(2). p(3). p(4). p(5). p(6). p(7).\n");
  EXPECT_EQ(clause_index(t.I, atom_named(t, "p")), nullptr);
}

// A changed list is walked until it has stayed unchanged for a while; then
// its index covers the new clause.
TEST(ClauseIndex, AChangedListIsIndexedAgainOnceItStaysUnchanged) {
  TestInterp t;
  t.start("p(1). p(2). p(3). p(4). p(5). p(6). p(7). p(8). extra(9).\n");
  Atom* p = atom_named(t, "p");
  ASSERT_NE(clause_index(t.I, p), nullptr);
  add_entry_last(t.I, p, atom_named(t, "extra")->definitions->clause, ENTRY_CLAUSE);
  int walked = 0;
  const ClauseIndex* index = nullptr;
  while (!(index = clause_index(t.I, p)) && walked < 1000) ++walked;
  EXPECT_GT(walked, 1);
  ASSERT_NE(index, nullptr);
  const Word nine[2] = {INT_TAG, 9};
  ClauseEntry* found = next_indexed(t.I.ws, *index, p->definitions, nine);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->next, nullptr);
}

}  // namespace
}  // namespace kvl

// The built-in tables, the atom chain after start-up, and name lookup.
#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Walks from the head through each atom's link; lookup_atom puts a new atom at the head, so atoms
// it makes come out newest first.
std::vector<std::string> chain_names(Interp& I) {
  std::vector<std::string> names;
  for (Atom* a = I.registry.atom_chain_head; a; a = a->link) names.emplace_back(a->name);
  return names;
}

TEST(Registry, AtomChainOrderAfterStartUp) {
  TestInterp t;
  t.start("");
  // Read from the head, the order chain_names returns; any change to which atoms start-up makes,
  // or to their order, changes this list.
  const std::vector<std::string> expected = {
      "tie", "zenonpu", "hachibunkyufu", "flat", "sharp", "nibunonpu", "shibunkyufu",
      "hachibunonpu", "shibunonpu", "scrollToPosition", "toon", "addBuf", "region", "retract",
      "korvalen", "addVar", "addTerm", "assertEq", "makeTerm", "move", "draw", "box", "list",
      "point", "divide", "times", "minus", "plus", "save", "interval", "str", "taught", "teach",
      "at", "nextlabel", "next2", "next", "$assert", "call", ":-", ","};
  EXPECT_EQ(chain_names(t.I), expected);
}

TEST(Registry, BuiltinTableHoldsTheTwentyThreePredicatesInSlotOrder) {
  TestInterp t;
  t.start("");
  const char* expected[] = {"!", "startO", "joinO", "shiftO", "appendO", "bottomO", "stringSub",
                            "write", "nl", "read", "getp", "asserta", "=..", "bplus", "bminus",
                            "btimes", "bdivide", "stringSub2", "stringAdd", "stringChr", "load",
                            "savedimage", "bgreater"};
  // Slots 0 to 22 hold the names; slot 23 has a null name and marks the end of the table.
  for (int slot = 0; slot < 23; ++slot) EXPECT_STREQ(t.I.registry.builtin_table[slot].name, expected[slot]);
  EXPECT_EQ(t.I.registry.builtin_table[23].name, nullptr);
}

TEST(Registry, LookupPrefersBuiltinsThenTheChainThenMakesANewAtom) {
  TestInterp t;
  t.start("");
  Interp& I = t.I;
  // A built-in predicate's atom is the address of its table slot, here slot 7, cast to a Word, not
  // an entry on the chain.
  const Word write = lookup_atom(I, "write");
  EXPECT_TRUE(is_predicate_builtin(I, write));
  EXPECT_EQ(write, reinterpret_cast<Word>(&I.registry.builtin_table[7]));

  // Action built-ins such as point and box resolve to atoms the registry also keeps pointers to,
  // and call resolves to a premade atom.
  const Word point = lookup_atom(I, "point");
  EXPECT_TRUE(is_action_builtin(I, point));
  EXPECT_EQ(reinterpret_cast<Atom*>(point), I.registry.point_atom);
  EXPECT_EQ(reinterpret_cast<Atom*>(lookup_atom(I, "box")), I.registry.box_atom);
  EXPECT_EQ(reinterpret_cast<Atom*>(lookup_atom(I, "call")), premade_atom(I, ATOM_CALL));

  // An unknown name makes a new atom at the head of the chain, ahead of tie, the head it had after
  // start-up.
  const Word fresh = lookup_atom(I, "parent");
  EXPECT_FALSE(is_predicate_builtin(I, fresh) || is_action_builtin(I, fresh));
  EXPECT_EQ(I.registry.atom_chain_head, reinterpret_cast<Atom*>(fresh));
  EXPECT_STREQ(I.registry.atom_chain_head->link->name, "tie");
  // A second lookup of the same name finds that atom instead of making another.
  EXPECT_EQ(lookup_atom(I, "parent"), fresh);
  EXPECT_NE(lookup_atom(I, "Parent"), fresh);  // names compare byte by byte
}

TEST(Registry, DroppedAtomsAreNoLongerFound) {
  TestInterp t;
  t.start("");
  Interp& I = t.I;
  Atom* head = I.registry.atom_chain_head;
  const Word temporary = lookup_atom(I, "temporary");
  // Removes the atoms made after head, so the next lookup of the name makes it again at the head.
  drop_atoms_since(I, head);
  EXPECT_EQ(I.registry.atom_chain_head, head);
  const Word again = lookup_atom(I, "temporary");
  EXPECT_EQ(I.registry.atom_chain_head, reinterpret_cast<Atom*>(again));
  EXPECT_STREQ(reinterpret_cast<Atom*>(again)->name, "temporary");
  (void)temporary;
}

TEST(Registry, AClauseForAnActionBuiltinIsStoredOnItsAtom) {
  TestInterp t;
  t.start("point(1, 2).\n");
  // A clause whose head is an action built-in hangs on that built-in's atom in point_atom's
  // definitions.
  EXPECT_NE(t.I.registry.point_atom->definitions, nullptr);
}

}  // namespace
}  // namespace kvl

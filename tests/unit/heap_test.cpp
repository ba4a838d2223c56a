// The heap's blocks, marks and exhaustion, and the other allocators' limits.
#include <gtest/gtest.h>

#include <string>

#include "core/program_end.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"

namespace kvl {
namespace {

using test::TestInterp;

constexpr HeapLimits SMALL_HEAP{5 * HEAP_REQUEST_MAX, 3};

struct HeapTest : ::testing::Test {
  TestInterp t{SMALL_HEAP};
  Workspace& w = t.I.ws;
  void SetUp() override { obtain_first_block(t.I); }
  std::byte* block(int i) { return w.heap_blocks[static_cast<std::size_t>(i)]; }
  bool in_block(const std::byte* p, int i) { return p >= block(i) && p < block(i) + SMALL_HEAP.block_size; }
};

TEST_F(HeapTest, AllocationsAreWordAlignedBumps) {
  std::byte* a = heap_alloc(t.I, 3);
  std::byte* b = heap_alloc(t.I, 9);
  EXPECT_EQ(a, block(0));
  EXPECT_EQ(b, a + sizeof(Word));
  EXPECT_EQ(w.heap_top, b + 2 * sizeof(Word));
}

TEST_F(HeapTest, AllocationEndingWithinTheMarginMovesTopToNextBlock) {
  for (int i = 0; i < 4; ++i) heap_alloc(t.I, HEAP_REQUEST_MAX);
  EXPECT_EQ(w.heap_top, block(0) + 4 * HEAP_REQUEST_MAX);  // exactly one request left: stays
  std::byte* a = heap_alloc(t.I, 8);                         // leaves less than one request
  EXPECT_TRUE(in_block(a, 0));
  EXPECT_EQ(w.heap_top, block(1));
  EXPECT_EQ(heap_alloc(t.I, 16), block(1));
}

TEST_F(HeapTest, ReleasingIntoAnEarlierBlockMakesItCurrentAndKeepsLaterBlocks) {
  heap_alloc(t.I, 64);
  std::byte* mark = w.heap_top;
  for (int i = 0; i < 6; ++i) heap_alloc(t.I, HEAP_REQUEST_MAX);
  ASSERT_TRUE(in_block(w.heap_top, 1));
  std::byte* second_block = block(1);
  heap_set_top(t.I, mark);
  EXPECT_EQ(w.heap_top, mark);
  EXPECT_EQ(w.heap_block_end, block(0) + SMALL_HEAP.block_size);
  EXPECT_EQ(heap_alloc(t.I, 8), mark);
  for (int i = 0; i < 6; ++i) heap_alloc(t.I, HEAP_REQUEST_MAX);
  EXPECT_EQ(block(1), second_block);  // reused, not obtained again
}

TEST_F(HeapTest, SetTopAboveReservesAndSwitchesBlockWithinTheMargin) {
  std::byte* reserve_to = block(0) + SMALL_HEAP.block_size - w.heap_margin + 8;
  heap_set_top(t.I, reserve_to);
  EXPECT_EQ(w.heap_top, block(1));
}

struct Exhaustion {
  const char* name;
  void (*act)(Interp&);
  const char* console;
  const char* box;
};

TEST(HeapExhaustion, EachResourceEndsTheStepWithItsMessageAndIsNoted) {
  const Exhaustion cases[] = {
      {"heap_alloc past the last block",
       [](Interp& I) { for (;;) heap_alloc(I, HEAP_REQUEST_MAX); },
       "Heap area overflow! Widen it!\n", "Read: Heap area overflow"},
      {"heap_set_top past the last block",
       [](Interp& I) { for (;;) heap_set_top(I, I.ws.heap_top + HEAP_REQUEST_MAX); },
       "Heap area overflow! Widen it!\n", "px: Heap area overflow"},
      {"temp_alloc to the end of the area",
       [](Interp& I) { for (;;) temp_alloc(I, 1000); },
       "TMPHSIZE OVERFLOW\n", nullptr},
      {"a request larger than one record may be",
       [](Interp& I) { heap_alloc(I, HEAP_REQUEST_MAX + 1); },
       "Heap request too large for one record.\n", nullptr},
  };
  for (const Exhaustion& c : cases) {
    SCOPED_TRACE(c.name);
    TestInterp t{SMALL_HEAP};
    obtain_first_block(t.I);
    try {
      c.act(t.I);
      ADD_FAILURE() << "no end";
    } catch (const ResourceExhausted&) {
    }
    EXPECT_TRUE(t.I.engine.ran_out);
    EXPECT_EQ(t.console(), c.console);
    if (c.box) {
      ASSERT_EQ(t.front_end.boxes.size(), 1u);
      EXPECT_EQ(t.front_end.boxes[0], c.box);
    } else {
      EXPECT_TRUE(t.front_end.boxes.empty());
    }
  }
}

// A first block larger than the address space is refused by the system.
TEST(HeapExhaustion, ARefusedFirstBlockShowsTheMemoryBoxAndEndsWithStatusOne) {
  HeapLimits unobtainable;
  unobtainable.block_size = std::size_t{1} << 48;
  TestInterp t{unobtainable};
  try {
    obtain_first_block(t.I);
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_EQ(t.console(), "");
  EXPECT_EQ(t.front_end.boxes,
            std::vector<std::string>{"MEMORY: \x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1"});
}

TEST(TempArea, ResetStartsAgainFromTheBeginning) {
  TestInterp t;
  std::byte* first = temp_alloc(t.I, 100);
  temp_alloc(t.I, 500);
  temp_reset(t.I);
  EXPECT_EQ(temp_alloc(t.I, 8), first);
}

TEST(TempArea, ReachingTheEndOverflows) {
  TestInterp t;
  EXPECT_NO_THROW(temp_alloc(t.I, TMPHSIZE - sizeof(Word)));
  EXPECT_THROW(temp_alloc(t.I, sizeof(Word)), ResourceExhausted);
}

}  // namespace
}  // namespace kvl

namespace kvl {
namespace {

TEST(ProgramEnd, RefusedStorageEndsWithTheMemoryBoxAndStatusOne) {
  test::TestInterp t;
  EXPECT_EQ(run_until_end(t.I, [] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(t.front_end.boxes, std::vector<std::string>{"Va2v: Memory allocation error"});
  EXPECT_EQ(run_until_end(t.I, [&] { end_program(t.I, 7); }), 7);
  EXPECT_EQ(run_until_end(t.I, [] {}), 0);
}

}  // namespace
}  // namespace kvl

namespace kvl {
namespace {

std::vector<Word> list_counts(Atom* atom) {
  std::vector<Word> counts;
  for (ClauseEntry* e = atom->definitions; e; e = e->next) counts.push_back(e->clause->var_count);
  return counts;
}

Clause* numbered_clause(Interp& I, Word n) {
  auto* clause = reinterpret_cast<Clause*>(heap_words(I, 3));
  clause->var_count = n;
  return clause;
}

TEST(DefinitionsLists, AppendsKeepOrderAcrossPredicatesAndAfterRelinking) {
  test::TestInterp t;
  t.start("");
  Interp& I = t.I;
  auto* p = reinterpret_cast<Atom*>(lookup_atom(I, "p"));
  auto* q = reinterpret_cast<Atom*>(lookup_atom(I, "q"));
  for (Word n = 1; n <= 3; ++n) {
    add_entry_last(I, p, numbered_clause(I, n), ENTRY_CLAUSE);
    add_entry_last(I, q, numbered_clause(I, 10 + n), ENTRY_CLAUSE);
  }
  EXPECT_EQ(list_counts(p), (std::vector<Word>{1, 2, 3}));
  EXPECT_EQ(list_counts(q), (std::vector<Word>{11, 12, 13}));

  // Unlink p's last entry as retraction does; the next append must follow the list.
  p->definitions->next->next = nullptr;
  forget_list_ends(I.ws);
  add_entry_last(I, p, numbered_clause(I, 4), ENTRY_CLAUSE);
  EXPECT_EQ(list_counts(p), (std::vector<Word>{1, 2, 4}));

  auto* r = reinterpret_cast<Atom*>(lookup_atom(I, "r"));
  add_entry_first(I, r, numbered_clause(I, 20), persistent_alloc);
  add_entry_last(I, r, numbered_clause(I, 21), ENTRY_CLAUSE);
  EXPECT_EQ(list_counts(r), (std::vector<Word>{20, 21}));
}

}  // namespace
}  // namespace kvl

namespace kvl {
namespace {

// The korvalen action's loop runs in a scope that gives the running query its
// registers back when it ends, also when the end of input ends the program
// inside the loop. With the heap top close to the end of the last block,
// giving the top back must not ask for a new block: a failure there, while
// the program's end passes through, aborted the process (found by fuzzing).
TEST(NestedQueryScope, TheProgramMayEndInsideAKorvalenLoopNearTheEndOfTheHeap) {
  const test::ScratchDirectory scratch("kvl_korvalen_end");
  for (int facts = 0; facts < 400; ++facts) {
    TestInterp t{HeapLimits{16 * HEAP_REQUEST_MAX, 1}};
    ASSERT_EQ(t.start("back([korvalen]).\n"), std::nullopt);
    // The loop takes the typed lines that follow; the end of input ends the
    // program inside it (with status 1 once the heap has run out).
    t.front_end.typed = {"!!", "back ?"};
    for (int i = 0; i < facts; ++i)
      t.front_end.typed.push_back("f(" + std::to_string(i) + ", abcdefghijklmnopqrstuvwxyz, [a, b, c, d, e, f, g, h]).");
    const int status = run_until_end(t.I, [&] { run_console(t.I); });
    EXPECT_TRUE(status == 0 || status == 1) << facts << ": " << status;
  }
}

}  // namespace
}  // namespace kvl

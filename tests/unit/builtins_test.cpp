// The string, outline, console and file built-ins called directly on goals:
// results and failures, what they leave bound, what they print, and the
// limits that whole programs cannot reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "builtins/console_builtins.h"
#include "builtins/file_builtins.h"
#include "builtins/outline.h"
#include "builtins/strings.h"
#include "core/program_end.h"
#include "core/unify.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"

namespace kvl {
namespace {

using test::ScratchDirectory;
using test::TestInterp;

// Reads the fact "g(args)." and calls handlers with its head as the goal,
// under an environment of fresh cells.
struct GoalFixture {
  // The interpreter that reads the one-fact program; the tests inspect its workspace, console and
  // front end.
  TestInterp t;
  TermRef goal = nullptr;
  Environment env = nullptr;
  // The console length just after start-up, so new_console reports only what the handler itself
  // printed.
  std::size_t console_before = 0;

  // Starts a program holding only the fact g(args) and takes the head of g's first clause as the
  // goal. It then gives the goal fresh cleared cells: a global environment of 3 * VAR_AREA_SIZE
  // words with var_begin cells cleared, and a clause environment of 3 * (var_count + 1) words with
  // var_count cells cleared. The clause's k-th variable is then env[k].
  explicit GoalFixture(const std::string& args) {
    // An empty argument text gives the bare atom g, so a handler sees a goal with no arguments at
    // all.
    t.start(args.empty() ? "g.\n" : "g(" + args + ").\n");
    Workspace& w = t.I.ws;
    Clause* clause = reinterpret_cast<Atom*>(lookup_atom(t.I, "g"))->definitions->clause;
    goal = clause->head;
    w.global_env = reinterpret_cast<Environment>(heap_words(t.I, 3 * VAR_AREA_SIZE));
    clear_env(t.I, w.global_env, w.var_begin);
    env = reinterpret_cast<Environment>(heap_words(t.I, 3 * (clause->var_count + 1)));
    clear_env(t.I, env, static_cast<int>(clause->var_count));
    // With the trail cleared, a test can tell from trail_top whether the handler recorded a
    // binding, as the Outline tests do.
    w.trail_top = nullptr;
    console_before = t.console().size();
  }

  // Handlers get the goal and environment unchanged; every test reads nonzero as success and 0 as
  // failure.
  int run(BuiltinHandler handler) { return handler(t.I, goal, env); }
  // The pending bytes of the unfinished console line are added, so output not yet ended by a line
  // end, such as write's "abc", is still seen.
  std::string new_console() const {
    return t.console().substr(console_before) + std::string(t.I.console.pending, t.I.console.pending_length);
  }
  // The value of the clause's k-th variable (from 0), null while unbound.
  TermRef value(int k) const { return env[k].value; }
  // Unbound and non-string values give marker texts that no expected result uses, so a wrong kind
  // of value shows plainly in a failure message.
  std::string text_of(int k) const {
    const TermRef v = value(k);
    if (!v) return "<unbound>";
    if (v[0] != STRING_TAG) return "<not a string>";
    return string_text(v);
  }
};

// Builds a string record directly: one STRING_TAG word, then the bytes and their terminating NUL,
// rounded up to whole words. (n + sizeof(Word)) / sizeof(Word) is the ceiling of (n + 1) /
// sizeof(Word); with 8-byte words, 3000 bytes take 3008 / 8 = 376 words. The bytes arrive exactly
// as given, with no quotes or escapes read.
TermRef heap_string(Interp& I, const std::string& text) {
  Word* s = heap_words(I, 1 + (text.size() + sizeof(Word)) / sizeof(Word));
  s[0] = STRING_TAG;
  std::memcpy(s + 1, text.c_str(), text.size() + 1);
  return s;
}

// Tells whether p falls in [block, block + block_size) for any heap block. std::less and
// std::less_equal give a total order even for pointers into unrelated blocks, where the built-in
// comparison is not specified. Null entries in heap_blocks are passed over.
bool in_heap(const Interp& I, const Word* p) {
  const auto* b = reinterpret_cast<const std::byte*>(p);
  for (const std::byte* block : I.ws.heap_blocks)
    if (block && std::less_equal<const std::byte*>()(block, b) && std::less<const std::byte*>()(b, block + I.ws.limits.block_size))
      return true;
  return false;
}

// --- Strings ----------------------------------------------------------------

TEST(StringBuiltins, ResultsTable) {
  struct Case {
    BuiltinHandler handler;
    const char* args;  // R is always the first variable
    const char* result;  // null: the built-in fails
  };
  // In these cases stringAdd joins two strings. stringSub removes a leading pattern in which '*'
  // matches any one byte, and fails when the string runs out first ("he" against "he*"). stringChr
  // gives the single byte after such a prefix. stringSub2 succeeds here only when the pattern
  // stands at the start, binding R to "". A non-string or unbound input fails.
  const Case cases[] = {
      {bi_stringAdd, "R, \"ab\", \"cd\"", "abcd"},
      {bi_stringAdd, "R, \"\", \"cd\"", "cd"},
      {bi_stringAdd, "R, \"ab\", \"\"", "ab"},
      {bi_stringAdd, "R, ab, \"cd\"", nullptr},
      {bi_stringAdd, "R, \"ab\", X", nullptr},
      {bi_stringAdd, "R, \"ab\", 12", nullptr},
      {bi_stringSub, "R, \"hello\", \"he\"", "llo"},
      {bi_stringSub, "R, \"hello\", \"h*l\"", "lo"},
      {bi_stringSub, "R, \"hello\", \"\"", "hello"},
      {bi_stringSub, "R, \"he\", \"hello\"", nullptr},
      {bi_stringSub, "R, \"abc\", \"abc\"", ""},
      {bi_stringSub, "R, \"he\", \"he*\"", nullptr},
      {bi_stringSub, "R, \"hex\", \"he*\"", ""},
      {bi_stringSub, "R, \"hello\", \"hx\"", nullptr},
      {bi_stringSub, "R, hello, \"he\"", nullptr},
      {bi_stringChr, "R, \"hello\", \"he\"", "l"},
      {bi_stringChr, "R, \"hello\", \"*e\"", "l"},
      {bi_stringChr, "R, \"hello\", \"\"", "h"},
      {bi_stringChr, "R, \"he\", \"he\"", nullptr},
      {bi_stringChr, "R, \"h\", \"h*\"", nullptr},
      {bi_stringSub2, "R, \"abc\", \"ab\"", ""},
      {bi_stringSub2, "R, \"abc\", \"\"", ""},
      {bi_stringSub2, "R, \"abc\", \"a*c\"", ""},
      {bi_stringSub2, "R, \"abc\", \"abcd\"", nullptr},
      {bi_stringSub2, "R, \"ab\", \"ab*\"", nullptr},
      {bi_stringSub2, "R, \"xab\", \"ab\"", nullptr},
      {bi_stringSub2, "R, abc, \"ab\"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A fresh fixture for each case keeps the bindings and console output of one case out of the
    // next.
    GoalFixture f(c.args);
    const int result = f.run(c.handler);
    // A null expected result only checks failure; whatever the built-in may have bound is not
    // looked at.
    if (!c.result) {
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_NE(result, 0);
      EXPECT_EQ(f.text_of(0), c.result);
    }
  }
}

// A bound first argument is compared, not overwritten: "abcd" equals "ab" + "cd" and succeeds,
// while "abc" does not and fails.
TEST(StringBuiltins, TheResultIsUnifiedWithABoundFirstArgument) {
  EXPECT_NE(GoalFixture("\"abcd\", \"ab\", \"cd\"").run(bi_stringAdd), 0);
  EXPECT_EQ(GoalFixture("\"abc\", \"ab\", \"cd\"").run(bi_stringAdd), 0);
  EXPECT_NE(GoalFixture("\"llo\", \"hello\", \"he\"").run(bi_stringSub), 0);
  EXPECT_EQ(GoalFixture("\"lo\", \"hello\", \"he\"").run(bi_stringSub), 0);
  EXPECT_EQ(GoalFixture("\"x\", \"hello\", \"he\"").run(bi_stringChr), 0);
}

// Goals with fewer arguments than the built-in reads fail; the last goal is the bare atom with
// none.
TEST(StringBuiltins, MissingArgumentsFail) {
  EXPECT_EQ(GoalFixture("R, \"a\"").run(bi_stringAdd), 0);
  EXPECT_EQ(GoalFixture("R, \"a\"").run(bi_stringSub), 0);
  EXPECT_EQ(GoalFixture("R").run(bi_stringChr), 0);
  EXPECT_EQ(GoalFixture("").run(bi_stringSub2), 0);
}

// Two 3000-byte strings join into 6000 bytes, more than one heap record takes here, so stringAdd
// fails and R stays unbound.
TEST(StringBuiltins, AResultTooLongForOneHeapRecordFails) {
  GoalFixture f("R, A, B");
  const std::string half(3000, 'x');
  // A and B are cells 1 and 2, and heap_string fills them directly rather than through quoted
  // literals in the program text.
  f.env[1].value = heap_string(f.t.I, half);
  f.env[2].value = heap_string(f.t.I, half);
  EXPECT_EQ(f.run(bi_stringAdd), 0);
  EXPECT_EQ(f.value(0), nullptr);
}

// For "xxab" the search passes the two x bytes and binds R to "xx", and then the built-in fails. A
// non-empty part before the occurrence therefore never gives success.
TEST(StringSub2, TheSearchMovesOnPastAFirstByteThatDoesNotMatch) {
  // The part before the occurrence is bound before the second result fails.
  GoalFixture f("R, \"xxab\", \"ab\"");
  EXPECT_EQ(f.run(bi_stringSub2), 0);
  EXPECT_EQ(f.text_of(0), "xx");
}

TEST(StringSub2, NoOccurrenceLeavesTheResultUnbound) {
  GoalFixture f("R, \"xyz\", \"ab\"");
  EXPECT_EQ(f.run(bi_stringSub2), 0);
  EXPECT_EQ(f.value(0), nullptr);
}

// "a*" needs one byte after the 'a', and "xa" ends right after it, so no occurrence is found and R
// stays unbound.
TEST(StringSub2, AStarNeverMatchesTheEndOfTheSearchedString) {
  GoalFixture f("R, \"xa\", \"a*\"");
  EXPECT_EQ(f.run(bi_stringSub2), 0);
  EXPECT_EQ(f.value(0), nullptr);
}

// A 50-byte pattern is found at the start and binds R to "". One more 'p' makes 51 bytes, and
// although that pattern does occur, the built-in fails with R unbound.
TEST(StringSub2, PatternsUpToFiftyBytesAreSearched) {
  const std::string fifty(50, 'p');
  GoalFixture fits("R, \"" + fifty + "tail\", \"" + fifty + "\"");
  EXPECT_NE(fits.run(bi_stringSub2), 0);
  EXPECT_EQ(fits.text_of(0), "");
  GoalFixture too_long("R, \"" + fifty + "ptail\", \"" + fifty + "p\"");
  EXPECT_EQ(too_long.run(bi_stringSub2), 0);
  EXPECT_EQ(too_long.value(0), nullptr);
}

// With 99 bytes before "ab" the part is bound and the goal still fails, as with "xx"; at 100 bytes
// nothing is bound.
TEST(StringSub2, APartBeforeTheOccurrenceOfAHundredBytesFails) {
  GoalFixture fits("R, \"" + std::string(99, 'x') + "ab\", \"ab\"");
  EXPECT_EQ(fits.run(bi_stringSub2), 0);
  EXPECT_EQ(fits.text_of(0), std::string(99, 'x'));
  GoalFixture too_long("R, \"" + std::string(100, 'x') + "ab\", \"ab\"");
  EXPECT_EQ(too_long.run(bi_stringSub2), 0);
  EXPECT_EQ(too_long.value(0), nullptr);
}

// --- Outline ----------------------------------------------------------------

TEST(Outline, ALevelIsABoundValueOutsideTheHeapThatReadsAsAnInteger) {
  // startO on an unbound L binds it to level 1.
  GoalFixture f("L");
  ASSERT_NE(f.run(bi_startO), 0);
  const TermRef level = f.value(0);
  ASSERT_NE(level, nullptr);
  // The level value lies in no heap block and is no variable, yet it carries INT_TAG, so int_value
  // reads it.
  EXPECT_FALSE(in_heap(f.t.I, level));
  EXPECT_FALSE(is_var(f.t.I.ws, level));
  EXPECT_EQ(level[0], INT_TAG);
  EXPECT_EQ(int_value(level), 1);
  // No environment goes with the level value, since it holds no variables.
  EXPECT_EQ(f.env[0].value_env, nullptr);
  EXPECT_EQ(f.t.I.ws.trail_top, &f.env[0]);  // on the trail, so backtracking undoes it
}

TEST(Outline, ShiftJoinAndAppendHandTheLevelOn) {
  GoalFixture f("L, L1, L2, A, B, \"node\", R");
  Interp& I = f.t.I;
  // L is the raw first argument word of the parsed goal, that is, the term for variable L.
  TermRef L = reinterpret_cast<TermRef>(f.goal[1]);
  // Builds a goal array of g's functor word, the given argument terms and a closing 0, so one
  // fixture's variables can feed several built-ins in turn.
  auto call = [&](BuiltinHandler h, std::vector<TermRef> args) {
    std::vector<Word> goal = {f.goal[0]};
    for (TermRef a : args) goal.push_back(reinterpret_cast<Word>(a));
    goal.push_back(0);
    return h(I, goal.data(), f.env);
  };
  auto arg = [&](int k) { return reinterpret_cast<TermRef>(f.goal[k]); };
  // Trace: startO binds L to 1. Each shiftO binds its second argument one level deeper, so L1 = 2
  // and L2 = 3. joinO then binds both A and B to L2's level.
  ASSERT_NE(call(bi_startO, {L}), 0);
  ASSERT_NE(call(bi_shiftO, {L, arg(2)}), 0);
  ASSERT_NE(call(bi_shiftO, {arg(2), arg(3)}), 0);
  ASSERT_NE(call(bi_joinO, {arg(3), arg(4), arg(5)}), 0);
  EXPECT_EQ(int_value(f.value(1)), 2);
  EXPECT_EQ(int_value(f.value(2)), 3);
  // joinO hands on the very same value rather than making a new level, so the pointers are equal.
  EXPECT_EQ(f.value(3), f.value(2));
  EXPECT_EQ(f.value(4), f.value(2));
  ASSERT_NE(call(bi_appendO, {arg(5), arg(6), arg(7)}), 0);
  // At level 3, appendO prints "    |", then one "       |" for each level above 2, then "   " and
  // the text: "    |" + "       |" + "   " + "node". At level 2 this is "    |   ", and at level 1
  // there is no indent at all.
  EXPECT_EQ(f.new_console(), "    |       |   node\n");
  // R takes B's level unchanged.
  EXPECT_EQ(f.value(5), f.value(2));
}

TEST(Outline, AppendOIndentsByTheLevelLessOne) {
  struct Case {
    const char* args;
    const char* printed;
  };
  // The last case shows that "_" as the result still lets appendO succeed and print.
  const Case cases[] = {
      {"1, \"root\", R", "root\n"},
      {"2, \"a\", R", "    |   a\n"},
      {"4, \"\", R", "    |       |       |   \n"},
      {"2, \"x\", _", "    |   x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    GoalFixture f(c.args);
    EXPECT_NE(f.run(bi_appendO), 0);
    EXPECT_EQ(f.new_console(), c.printed);
  }
}

TEST(Outline, RefusalsTable) {
  struct Case {
    BuiltinHandler handler;
    const char* args;
  };
  // Each refusal fails and prints nothing. The causes are no level to read, a non-integer level, a
  // level of 0 or 100, a bound target, a non-string text, or a missing result.
  const Case cases[] = {
      {bi_startO, "1"},             // a level binds only an unbound variable
      {bi_startO, ""},
      {bi_shiftO, "L, R"},          // no level to read
      {bi_shiftO, "a, R"},
      {bi_shiftO, "0, R"},
      {bi_shiftO, "100, R"},        // the deepest level
      {bi_shiftO, "1, 2"},
      {bi_joinO, "1, A, A"},        // A is bound by the first half
      {bi_joinO, "1, A, 2"},
      {bi_appendO, "1, notastring, R"},
      {bi_appendO, "1, S, R"},
      {bi_appendO, "L, \"x\", R"},
      {bi_appendO, "1, \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    GoalFixture f(c.args);
    EXPECT_EQ(f.run(c.handler), 0);
    EXPECT_EQ(f.new_console(), "");
  }
}

// startO on "_" succeeds, records nothing on the trail and leaves the first global cell unset.
TEST(Outline, TheAnonymousVariableTakesALevelWithoutBeingBound) {
  GoalFixture f("_");
  EXPECT_NE(f.run(bi_startO), 0);
  EXPECT_EQ(f.t.I.ws.trail_top, nullptr);
  EXPECT_EQ(f.t.I.ws.global_env[0].value, nullptr);
}

// Level 100 can be reached from 99, while shifting from 100 is refused, so 100 is the deepest
// level.
TEST(Outline, ShiftOReachesTheDeepestLevel) {
  GoalFixture f("99, R");
  EXPECT_NE(f.run(bi_shiftO), 0);
  EXPECT_EQ(int_value(f.value(0)), 100);
}

// bottomO succeeds with no arguments, and with variables, structures and strings alike.
TEST(Outline, BottomOSucceedsWhateverItIsGiven) {
  EXPECT_NE(GoalFixture("").run(bi_bottomO), 0);
  EXPECT_NE(GoalFixture("X, f(Y), \"s\"").run(bi_bottomO), 0);
}

// --- write and nl -----------------------------------------------------------

// What write prints for one string argument holding exactly `bytes`.
std::string written(const std::string& bytes) {
  // heap_string puts the bytes straight into S's cell, so write sees every backslash exactly as in
  // the case.
  GoalFixture f("S");
  f.env[0].value = heap_string(f.t.I, bytes);
  EXPECT_NE(f.run(bi_write), 0);
  return f.new_console();
}

TEST(Write, EscapesTable) {
  struct Case {
    std::string bytes;
    std::string printed;
  };
  // "\n" and "\t" become a line end and a tab. Any other backslash prints as it is, so in "\\\\n"
  // the second backslash still starts "\n". "\0" takes the next two bytes as d1 * 8 + (d2 - '0'):
  // "\081" gives 8 * 8 + 1 = 65, 'A', and "\01\xFF" gives 8 + 207 = 215. A sum of 0 or over 255
  // prints nothing. "\0" before a non-digit prints nothing and goes on from that byte, and with
  // too few bytes left nothing more prints.
  const Case cases[] = {
      {"plain", "plain"},
      {"a\\nb", "a\nb"},
      {"a\\tb", "a\tb"},
      {"ab\\", "ab\\"},
      {"\\q", "\\q"},
      {"\\\\n", "\\\n"},
      {"\\010", "\x08"},
      {"\\081", "A"},
      {"\\077x", "?x"},
      {"\\099", "Q"},
      {"\\01\xFF", "\xD7"},
      {"\\09\xFF", ""},          // 279 is no byte
      {"\\000", ""},             // nor is 0
      {"\\0xy", "xy"},           // no digit: the two bytes give nothing
      {"\\0", ""},
      {"\\05", ""},              // cut off by the end of the string
      {"\\0\\n", "\n"},
      {"\x82\xa0\xff", "\x82\xa0\xff"},
  };
  // Each case gets its own fixture through written, so console output never carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(written(c.bytes), c.printed);
  }
}

// All three strings print before the single repaint.
TEST(Write, EveryArgumentIsPrintedInTurnThenTheViewIsRepainted) {
  GoalFixture f("\"a\", \"b\", \"c\"");
  EXPECT_NE(f.run(bi_write), 0);
  EXPECT_EQ(f.new_console(), "abc");
  EXPECT_EQ(f.t.front_end.repaints, 1);
}

// Even with nothing to print, the view is repainted once.
TEST(Write, WithNoArgumentsPrintsNothingAndSucceeds) {
  GoalFixture f("");
  EXPECT_NE(f.run(bi_write), 0);
  EXPECT_EQ(f.new_console(), "");
  EXPECT_EQ(f.t.front_end.repaints, 1);
}

// Every argument is checked before printing starts, so a bad later argument leaves even "a"
// unprinted, and no repaint happens.
TEST(Write, ANonStringArgumentFailsBeforeAnythingIsPrinted) {
  for (const char* args : {"\"a\", b", "\"a\", X", "1", "[\"a\"]"}) {
    SCOPED_TRACE(args);
    GoalFixture f(args);
    EXPECT_EQ(f.run(bi_write), 0);
    EXPECT_EQ(f.new_console(), "");
    EXPECT_EQ(f.t.front_end.repaints, 0);
  }
}

// Two "\n" escapes finish two console lines; "three", after the last of them, stays pending.
TEST(Write, EachLineEndFinishesItsOwnConsoleLine) {
  GoalFixture f("S");
  f.env[0].value = heap_string(f.t.I, "one\\ntwo\\nthree");
  const int finished_before = f.t.front_end.finished_lines;
  EXPECT_NE(f.run(bi_write), 0);
  EXPECT_EQ(f.t.front_end.finished_lines - finished_before, 2);
  EXPECT_EQ(std::string(f.t.I.console.pending, f.t.I.console.pending_length), "three");
}

TEST(Nl, PrintsALineEndWhateverItsArguments) {
  for (const char* args : {"", "a, b"}) {
    GoalFixture f(args);
    EXPECT_NE(f.run(bi_nl), 0);
    EXPECT_EQ(f.new_console(), "\n");
  }
}

// --- read -------------------------------------------------------------------

TEST(Read, ATypedLineBecomesAStringWithoutItsLineEnd) {
  // read prompts with "| " on the error stream and takes one typed line. It leaves the reader's
  // line buffer and position where they were.
  GoalFixture f("R");
  f.t.front_end.typed = {"hello there", "next"};
  const std::string line_before = f.t.I.reader.line;
  const char* pos_before = f.t.I.reader.pos;
  EXPECT_NE(f.run(bi_read), 0);
  EXPECT_EQ(f.text_of(0), "hello there");
  EXPECT_EQ(f.t.front_end.errors, "| ");
  EXPECT_EQ(f.t.I.reader.line, line_before);
  EXPECT_EQ(f.t.I.reader.pos, pos_before);
  // One of the two typed lines is used up; "next" is left.
  EXPECT_EQ(f.t.front_end.typed.size(), 1u);
}

TEST(Read, AnEmptyLineGivesTheEmptyString) {
  GoalFixture f("R");
  f.t.front_end.typed = {""};
  EXPECT_NE(f.run(bi_read), 0);
  EXPECT_EQ(f.text_of(0), "");
}

// With no typed line left, read fails and R stays unbound.
TEST(Read, TheEndOfInputFails) {
  GoalFixture f("R");
  EXPECT_EQ(f.run(bi_read), 0);
  EXPECT_EQ(f.value(0), nullptr);
}

TEST(Read, ABoundArgumentMustEqualTheLine) {
  GoalFixture same("\"yes\"");
  same.t.front_end.typed = {"yes"};
  EXPECT_NE(same.run(bi_read), 0);
  GoalFixture other("\"yes\"");
  other.t.front_end.typed = {"no"};
  EXPECT_EQ(other.run(bi_read), 0);
}

// The 300-byte line comes back as 257 bytes and then 43, each in its own read. Two one-argument
// goal arrays feed R and then S.
TEST(Read, AnOverLongLineArrivesInTwoReadsAsTheReaderWouldTakeIt) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  GoalFixture f("R, S");
  f.t.front_end.typed = {line};
  Word first_goal[] = {f.goal[0], f.goal[1], 0};
  Word second_goal[] = {f.goal[0], f.goal[2], 0};
  EXPECT_NE(bi_read(f.t.I, first_goal, f.env), 0);
  EXPECT_NE(bi_read(f.t.I, second_goal, f.env), 0);
  EXPECT_EQ(f.text_of(0), line.substr(0, 257));
  EXPECT_EQ(f.text_of(1), line.substr(257));
  EXPECT_EQ(f.t.front_end.errors, "| ");  // the rest needs no prompt
}

// The first line of the type-ahead text comes before any typed line. The rest of that text,
// "rest", is dropped with it, and the prompt flag is lowered.
TEST(Read, TypeAheadTextIsTakenFirst) {
  GoalFixture f("R");
  f.t.I.session.type_ahead.set("queued\nrest\n");
  f.t.front_end.typed = {"typed"};
  EXPECT_NE(f.run(bi_read), 0);
  EXPECT_EQ(f.text_of(0), "queued");
  EXPECT_FALSE(f.t.I.session.type_ahead.text());
  EXPECT_FALSE(f.t.I.reader.prompt_flag);
}

// A typed NUL byte reaches the string as a blank.
TEST(Read, NulBytesBecomeBlanks) {
  GoalFixture f("R");
  f.t.front_end.typed = {std::string("a\0b", 3)};
  EXPECT_NE(f.run(bi_read), 0);
  EXPECT_EQ(f.text_of(0), "a b");
}

// In a whole program each read takes the next typed line; the third read finds none left, so that
// query answers "no.".
TEST(Read, AProgramReadsTypedLinesBetweenItsQueries) {
  TestInterp t;
  t.front_end.typed = {"first line", "second"};
  t.start("?- read(X), read(Y).\n?- read(Z).\n");
  EXPECT_NE(t.console().find("  X = \"first line\"\n  Y = \"second\"\nyes.\n| ?- read(Z).\nno.\n"), std::string::npos)
      << t.console();
}

// --- load -------------------------------------------------------------------

// A fresh directory as the current one, for files the tests write.
class LoadTest : public ::testing::Test {
 protected:
  // Each test works in its own scratch directory, the current one, so relative names such as
  // "inner.kvi" resolve inside it.
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDirectory>("kvl_load");
  }
  void TearDown() override {
    scratch_.reset();
  }
  // Binary mode keeps "\r\n" line ends exactly as written.
  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Runs the program, then typed lines until the console input ends.
  static std::optional<int> run_with_console(TestInterp& t, const std::string& program) {
    if (std::optional<int> status = t.start(program)) return status;
    try {
      run_console(t.I);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
};

// A missing file fails, sets no pending source and shows no box.
TEST_F(LoadTest, AMissingFileFailsAndLeavesNoPendingSource) {
  GoalFixture f("\"missing.kvi\"");
  EXPECT_EQ(f.run(bi_load), 0);
  EXPECT_EQ(f.t.I.reader.pending_source, nullptr);
  EXPECT_TRUE(f.t.front_end.boxes.empty());
}

// The file "inner" exists, yet the unquoted atom inner is no string, so load still fails; so do a
// variable, a number and no argument.
TEST_F(LoadTest, ANameThatIsNoStringFails) {
  write_file("inner", "p.\n");
  for (const char* args : {"F", "inner", "12", ""}) {
    SCOPED_TRACE(args);
    GoalFixture f(args);
    EXPECT_EQ(f.run(bi_load), 0);
    EXPECT_EQ(f.t.I.reader.pending_source, nullptr);
  }
}

// load only opens the file and makes it pending; its lines are read later, at the next layout
// skip.
TEST_F(LoadTest, AnOpenedFileBecomesThePendingSource) {
  write_file("inner.kvi", "p.\n");
  GoalFixture f("\"inner.kvi\"");
  EXPECT_NE(f.run(bi_load), 0);
  ASSERT_NE(f.t.I.reader.pending_source, nullptr);
  EXPECT_EQ(f.t.I.reader.pending_source->name(), "inner.kvi");
}

// A directory fails and shows no box, and the next query, p, fails because nothing was loaded.
TEST_F(LoadTest, ADirectoryCannotBeLoaded) {
  std::filesystem::create_directory("folder");
  TestInterp t;
  t.start("?- load(\"folder\").\n?- p.\n");
  EXPECT_TRUE(t.front_end.boxes.empty());
  EXPECT_NE(t.console().find("| ?- load(\"folder\").\nno.\n| ?- p.\nno.\n"), std::string::npos) << t.console();
}

// The loaded file's clause and query come before outer(2), and its "\r\n" line ends read as plain
// ones.
TEST_F(LoadTest, AFileLoadedFromAProgramIsReadCompletelyBeforeTheProgramGoesOn) {
  write_file("inner.kvi", "inner(1).\r\n?- inner(X).\r\n");
  TestInterp t;
  t.start("?- load(\"inner.kvi\").\nouter(2).\n?- inner(X), outer(Y).\n");
  const std::string console = t.console();
  EXPECT_EQ(console.substr(console.find("| ?- load")),
            "| ?- load(\"inner.kvi\").\nyes.\n"
            "| inner(1).\n| ?- inner(X).\n  X = 1\nyes.\n"
            "| outer(2).\n| ?- inner(X), outer(Y).\n  X = 1\n  Y = 2\nyes.\n");
  EXPECT_EQ(t.I.reader.line_counter, 3);  // the program resumed at 1 and read two more lines
}

// After the loaded file ends, the console gives the next typed line, and the query finds X = 1.
// run_with_console returns 0, and a file named a.out is left in the scratch directory.
TEST_F(LoadTest, AFileLoadedFromATypedLineHandsBackToTheConsole) {
  write_file("inner.kvi", "inner(1).\n");
  TestInterp t;
  t.front_end.typed = {"?- load(\"inner.kvi\").", "?- inner(X)."};
  EXPECT_EQ(run_with_console(t, ""), 0);
  const std::string console = t.console();
  EXPECT_EQ(console.substr(console.find("yes.")), "yes.\n| inner(1).\n  X = 1\nyes.\n");
  EXPECT_TRUE(std::filesystem::exists("a.out"));
}

// two.kvi is read whole at the point of its load inside one.kvi, and only then do "one." and
// "program." follow.
TEST_F(LoadTest, ALoadedFileMayLoadAnother) {
  write_file("one.kvi", "?- load(\"two.kvi\").\none.\n");
  write_file("two.kvi", "two.\n");
  TestInterp t;
  t.start("?- load(\"one.kvi\").\nprogram.\n");
  const std::string console = t.console();
  EXPECT_EQ(console.substr(console.find("| ?- load")),
            "| ?- load(\"one.kvi\").\nyes.\n| ?- load(\"two.kvi\").\nyes.\n| two.\n| one.\n| program.\n");
}

}  // namespace
}  // namespace kvl

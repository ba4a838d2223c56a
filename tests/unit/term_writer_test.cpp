// The term writer: postfix writing with arithmetic folding (write_term), the
// functional notation of stored clauses (write_skeleton), long lists and deep
// nesting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/unify.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Everything written so far: the finished console lines and the pending text.
std::string output(const TestInterp& t) {
  // The pending text is taken by pointer and length, so text written since the last line end
  // counts too; without it a term written with no line end would seem to add nothing.
  return t.console() + std::string(t.I.console.pending, t.I.console.pending_length);
}

// The text that write() adds to the console.
template <typename Write>
std::string added(TestInterp& t, Write write) {
  const std::string before = output(t);
  write();
  const std::string after = output(t);
  // The write may only append. If a finished line or the pending text had been changed, the
  // earlier output would no longer be a prefix, and the suffix taken below would not be what the
  // write added.
  EXPECT_EQ(after.compare(0, before.size(), before), 0);
  return after.substr(before.size());
}

// An environment of n unbound cells.
Environment fresh_env(Interp& I, int n) {
  // Three heap words are asked for per cell, plus one. Only each cell's value is cleared, and a
  // null value is what leaves a cell unbound.
  auto env = reinterpret_cast<Environment>(heap_words(I, 3 * static_cast<std::size_t>(n) + 1));
  for (int i = 0; i < n; ++i) env[i].value = nullptr;
  return env;
}

// Reads a program whose only clause is a fact of p, and makes a global
// environment so that "_" can be followed.
Clause* read_fact(TestInterp& t, const std::string& program) {
  EXPECT_EQ(t.start(program), std::nullopt) << program;
  // The global environment gets ws.var_begin cells, all unbound, sized after the program is read
  // so that it covers every global slot that exists by then.
  t.I.ws.global_env = fresh_env(t.I, t.I.ws.var_begin);
  auto* p = reinterpret_cast<Atom*>(lookup_atom(t.I, "p"));
  EXPECT_NE(p->definitions, nullptr) << program;
  // The fact is the first clause on p's definition list; the check above only reports a missing
  // definition and does not stop this dereference.
  return p->definitions->clause;
}

// Arguments are counted from 1, so the first argument of p is arg(clause, 1).
TermRef arg(Clause* c, int i) { return reinterpret_cast<TermRef>(c->head[i]); }

Environment clause_env(TestInterp& t, Clause* c) { return fresh_env(t.I, static_cast<int>(c->var_count)); }

TermRef make_string(Interp& I, const char* text) {
  const std::size_t length = std::strlen(text);
  // This rounds the length plus its terminating zero up to whole words. With 8-byte words, "\n"
  // takes 1 + 9 / 8 = 2 words and an 8-character string takes 1 + 16 / 8 = 3, leaving room for the
  // zero.
  Word* s = heap_words(I, 1 + (length + sizeof(Word)) / sizeof(Word));
  s[0] = STRING_TAG;
  std::memcpy(s + 1, text, length + 1);
  return s;
}

// A compound is laid out as the functor word, one word per argument, then a closing zero word.
TermRef make_compound(Interp& I, Word functor, TermRef a, TermRef b) {
  Word* c = heap_words(I, 4);
  c[0] = functor;
  c[1] = reinterpret_cast<Word>(a);
  c[2] = reinterpret_cast<Word>(b);
  c[3] = 0;
  return c;
}

TermRef make_unary(Interp& I, Word functor, TermRef a) {
  Word* c = heap_words(I, 3);
  c[0] = functor;
  c[1] = reinterpret_cast<Word>(a);
  c[2] = 0;
  return c;
}

TermRef make_image(Interp& I, std::int32_t position) {
  Word* r = heap_words(I, 2);
  r[0] = IMAGE_TAG;
  // The position goes through a 32-bit unsigned value, so a negative position is stored
  // zero-extended rather than sign-extended.
  r[1] = static_cast<Word>(static_cast<std::uint32_t>(position));
  return r;
}

struct WriteCase {
  const char* term;      // as it appears in the fact p(term).
  const char* expected;  // what the writer writes for it
};

TEST(TermWriter, WriteTermWritesArgumentsBeforeTheirFunctor) {
  const WriteCase cases[] = {
      {"X", "_"},
      {"_", "_"},
      {"[]", "[]"},
      {"[1, 2]", "[1, 2]"},
      {"[1| X]", "[1| _]"},
      {"[a| b]", "[a| b]"},
      {"[a, b, c]", "[a, b, c]"},
      {"[[1], []]", "[[1], []]"},
      {"f", "f"},
      {"f(1)", "1 f"},
      {"f(a, b)", "a b f"},
      {"f(a, g(b, h(c)))", "a b c h g f"},
      {"f(g(a, b), c)", "a b g c f"},
      {"f([1, 2], x)", "[1, 2] x f"},
      {"f(X, \"s\")", "_ \"s\" f"},
      {"\"abc\"", "\"abc\""},
      {"\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
      {"-7", "-7"},
  };
  for (const WriteCase& c : cases) {
    TestInterp t;
    Clause* clause = read_fact(t, std::string("p(") + c.term + ").\n");
    Environment env = clause_env(t, clause);
    EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, 1), env); }), c.expected) << c.term;
    // After each write no folded integer may be left pending in the writer.
    EXPECT_FALSE(t.I.writer.pending) << c.term;
  }
}

// Integer arguments fold into one number. If any argument is not an integer, or is a division by
// zero, or is -2147483648 divided by -1, the whole call is written in postfix instead. Results
// wrap at 32 bits: 2147483647 + 1 gives -2147483648, 65536 * 65536 gives 0, and the digit atom
// '4294967297' reads as 1. Division truncates toward zero, so -7 / 2 gives -3.
TEST(TermWriter, WriteTermFoldsArithmeticOnIntegers) {
  const WriteCase cases[] = {
      {"plus(1, 2)", "3"},
      {"times(plus(1, 2), 4)", "12"},
      {"plus(X, 1)", "_ 1 plus"},
      {"plus(1, X)", "1 _ plus"},
      {"minus(f(a), 2)", "a f 2 minus"},
      {"'42'", "42"},
      {"plus('42', 1)", "43"},
      {"'12'(a, b)", "12"},
      {"'4x'(1)", "1 4x"},
      {"minus(3, 10)", "-7"},
      {"divide(7, 2)", "3"},
      {"divide(-7, 2)", "-3"},
      {"plus(a, b)", "a b plus"},
      {"plus(1, f(a))", "1 a f plus"},
      {"plus(1, plus(2, X))", "1 2 _ plus plus"},
      {"plus(1, plus(X, 2))", "1 _ 2 plus plus"},
      {"plus(plus(1, X), 2)", "1 _ plus 2 plus"},
      {"f(plus(1, 2), g)", "3 g f"},
      {"f(a, times(2, 3))", "a 6 f"},
      {"[plus(1, 2), X]", "[3, _]"},
      {"plus", "plus"},
      {"plus(1, 2, 3)", "1 2 3 plus"},
      {"divide(1, 0)", "1 0 divide"},
      {"divide(plus(1, 2), minus(1, 1))", "3 0 divide"},
      {"plus(5, divide(1, 0))", "5 1 0 divide plus"},
      {"divide(-2147483648, -1)", "-2147483648 -1 divide"},
      {"plus(2147483647, 1)", "-2147483648"},
      {"minus(-2147483648, 1)", "2147483647"},
      {"times(65536, 65536)", "0"},
      {"'4294967297'", "1"},
  };
  for (const WriteCase& c : cases) {
    TestInterp t;
    Clause* clause = read_fact(t, std::string("p(") + c.term + ").\n");
    Environment env = clause_env(t, clause);
    EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, 1), env); }), c.expected) << c.term;
    EXPECT_FALSE(t.I.writer.pending) << c.term;
  }
}

TEST(TermWriter, WriteTermFollowsBindings) {
  TestInterp t;
  Clause* clause = read_fact(t, "p(X, Y, f(X), plus(X, 1), [1| Y], g(Y, X), [2| X]).\n");
  Environment env = clause_env(t, clause);
  Environment other = clause_env(t, clause);
  // Y is bound under env to Y under other, and there Y is bound to [2| X] with X unbound. So [1|
  // Y] has to follow two environments, and its tail continues the list as [1, 2| _].
  env[0].value = make_int(t.I, 2);  // X = 2
  env[1].value = arg(clause, 2);    // Y = Y of the other environment,
  env[1].value_env = other;
  other[1].value = arg(clause, 7);  // which is [2| X] with X unbound there
  other[1].value_env = other;
  const struct {
    int argument;          // of the fact, written under env
    const char* expected;
  } cases[] = {
      {3, "2 f"},           // f(X)
      {4, "3"},             // plus(X, 1)
      {5, "[1, 2| _]"},     // [1| Y]
      {6, "[2| _] 2 g"},    // g(Y, X)
  };
  for (const auto& c : cases)
    EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, c.argument), env); }), c.expected) << c.argument;
  EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, 2), other); }), "[2| _]");
}

TEST(TermWriter, AnImageReferenceIsWrittenWithItsPosition) {
  TestInterp t;
  read_fact(t, "p(a).\n");
  TermRef image = make_image(t.I, 12);
  const Word f = lookup_atom(t.I, "f");
  // An image term holds no variables, so a null environment is enough for these writes.
  EXPECT_EQ(added(t, [&] { write_term(t.I, image, nullptr); }), "<image 12>");
  EXPECT_EQ(added(t, [&] { write_term(t.I, make_compound(t.I, f, make_int(t.I, 1), image), nullptr); }),
            "1 <image 12> f");
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, image); }), "<image 12>");
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, make_unary(t.I, f, image)); }), "f(<image 12>)");
}

TEST(TermWriter, WriteTermWritesThePendingIntegerEveryTime) {
  TestInterp t;
  Clause* clause = read_fact(t, "p(plus(1, 2), 4).\n");
  // The folded 3 must come out in this call's added text. It must not be held back to join the 4
  // written by the next call.
  EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, 1), nullptr); }), "3");
  EXPECT_EQ(added(t, [&] { write_term(t.I, arg(clause, 2), nullptr); }), "4");
  EXPECT_FALSE(t.I.writer.pending);
}

// In skeletons integers carry '#', named variables keep their names, and nothing folds. The digit
// atom '42' is written bare, which tells it apart from the integer #42.
TEST(TermWriter, WriteSkeletonWritesTheFunctionalNotation) {
  const WriteCase cases[] = {
      {"5", "#5"},
      {"-5", "#-5"},
      {"f(X, [1])", "f(X, [#1])"},
      {"[a| T]", "[a| T]"},
      {"[a| b]", "[a| b]"},
      {"[X| _]", "[X| _]"},
      {"[]", "[]"},
      {"[1, 2]", "[#1, #2]"},
      {"[[a], f(b)| c]", "[[a], f(b)| c]"},
      {"f", "f"},
      {"f(a, g(b, h(c)))", "f(a, g(b, h(c)))"},
      {"f(g(a, b), c)", "f(g(a, b), c)"},
      {"plus(1, 2)", "plus(#1, #2)"},
      {"'42'", "42"},
      {"_", "_"},
      {"\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
  };
  for (const WriteCase& c : cases) {
    TestInterp t;
    Clause* clause = read_fact(t, std::string("p(") + c.term + ").\n");
    EXPECT_EQ(added(t, [&] { write_skeleton(t.I, arg(clause, 1)); }), c.expected) << c.term;
  }
}

TEST(TermWriter, AnUnnamedSlotIsWrittenWithItsLocalNumber) {
  TestInterp t;
  Clause* clause = read_fact(t, "p(X, Y, [a| Y], f(Y, X)).\n");
  // Clearing this entry leaves Y, the clause's variable numbered 1, without a name, so every
  // occurrence of Y is written as _1 while X keeps its name.
  t.I.ws.var_area[t.I.ws.var_begin + 1] = 0;
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, arg(clause, 2)); }), "_1");
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, arg(clause, 3)); }), "[a| _1]");
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, arg(clause, 4)); }), "f(_1, X)");
}

constexpr int LONG_LIST = 1'000'000;

// Every tenth element is a string holding a line end, so that the text goes
// out as short console lines and none of it is cut from the pending text.
bool is_line_end_element(int k) { return k % 10 == 9; }

// [0, 1, ..., 8, "\n", 10, ...] with LONG_LIST elements, built in the heap.
TermRef long_list(Interp& I) {
  // One string cell serves every line-end element of the list.
  TermRef line_end = make_string(I, "\n");
  TermRef list = I.ws.nil;
  // The list is built from its last element back, so that each new cell can take the list built so
  // far as its tail.
  for (int k = LONG_LIST - 1; k >= 0; --k) {
    Word* cell = heap_words(I, 4);
    // A list cell here is a zero word, the head, the tail and a closing zero.
    cell[0] = 0;
    cell[1] = reinterpret_cast<Word>(is_line_end_element(k) ? line_end : make_int(I, k));
    cell[2] = reinterpret_cast<Word>(list);
    cell[3] = 0;
    list = cell;
  }
  return list;
}

std::string long_list_text(const char* integer_prefix) {
  std::string text = "[";
  for (int k = 0; k < LONG_LIST; ++k) {
    if (k > 0) text += ", ";
    text += is_line_end_element(k) ? "\"\n\"" : integer_prefix + std::to_string(k);
  }
  return text + "]";
}

TEST(TermWriter, AMillionElementListIsWrittenWhole) {
  struct Case {
    const char* writer;
    void (*write)(Interp& I, TermRef t);
    const char* integer_prefix;
  };
  const Case cases[] = {
      {"write_term", [](Interp& I, TermRef t) { write_term(I, t, nullptr); }, ""},
      {"write_skeleton", [](Interp& I, TermRef t) { write_skeleton(I, t); }, "#"},
  };
  for (const Case& c : cases) {
    TestInterp t;
    read_fact(t, "p(a).\n");
    TermRef list = long_list(t.I);
    const std::string text = added(t, [&] { c.write(t.I, list); });
    const std::string expected = long_list_text(c.integer_prefix);
    // The two ends are compared first so that a failure prints short texts. The whole comparison
    // below uses EXPECT_TRUE so that a million-element mismatch is not printed.
    EXPECT_EQ(text.substr(0, 20), expected.substr(0, 20)) << c.writer;
    EXPECT_EQ(text.substr(text.size() - 20), expected.substr(expected.size() - 20)) << c.writer;
    EXPECT_TRUE(text == expected) << c.writer;
    // The nesting counter must be back at 0 after the write, or later writes would start partly
    // used.
    EXPECT_EQ(t.I.engine.nesting, 0) << c.writer;
  }
}

// A term nested deeper than MAX_NESTING in first arguments:
// h(D, D) with D = g(g(...g(b, b)..., b), b). The names of g and b end console
// lines, so none of the text is cut from the pending text.
TermRef deep_term(Interp& I, int depth) {
  // The names of g and b end in a line end, so each one finishes a console line instead of piling
  // up in the pending text.
  const Word g = lookup_atom(I, "g\n");
  TermRef b = make_atom_term(I, reinterpret_cast<const void*>(lookup_atom(I, "b\n")));
  TermRef d = b;
  // Each step puts the term built so far in the first argument of g, so the depth grows only
  // through first arguments.
  for (int k = 0; k < depth; ++k) d = make_compound(I, g, d, b);
  return make_compound(I, lookup_atom(I, "h"), d, d);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// What report_too_deep writes on a console of its own.
std::string too_deep_report() {
  // The report is taken from a console of its own and then looked for as a substring of each deep
  // write.
  TestInterp t;
  return added(t, [&] { report_too_deep(t.I); });
}

TEST(TermWriter, ATermNestedTooDeeplyIsReportedOnceAndCutShort) {
  struct Case {
    const char* writer;
    void (*write)(Interp& I, TermRef t);
    const char* ending;
  };
  const Case cases[] = {
      {"write_term", [](Interp& I, TermRef t) { write_term(I, t, nullptr); }, " b\n g\n h"},
      {"write_skeleton", [](Interp& I, TermRef t) { write_skeleton(I, t); }, ", b\n))"},
  };
  const std::string report = too_deep_report();
  ASSERT_FALSE(report.empty());
  for (const Case& c : cases) {
    TestInterp t;
    read_fact(t, "p(a).\n");
    TermRef deep = deep_term(t.I, MAX_NESTING + 10);
    // The term is written twice on one interpreter, so the report and the reset of the nesting
    // counter have to hold again after the first cut-short write.
    for (int write = 0; write < 2; ++write) {
      const std::string text = added(t, [&] { c.write(t.I, deep); });
      // h holds the deep term twice, but the report must appear only once per write.
      EXPECT_EQ(occurrences(text, report), 1u) << c.writer;
      // Written whole, the two copies would hold 2 × (MAX_NESTING + 10) g names, so any smaller
      // count shows that the writing stopped early.
      EXPECT_LT(occurrences(text, "g\n"), 2u * (MAX_NESTING + 10)) << c.writer;
      // After the cut, the outer levels still finish: they write their second argument b, their
      // functor and the closing h, or the skeleton's commas and brackets.
      EXPECT_EQ(text.substr(text.size() - std::strlen(c.ending)), c.ending) << c.writer;
      EXPECT_EQ(t.I.engine.nesting, 0) << c.writer;
    }
  }
}

TEST(TermWriter, DeepNestingBelowTheLimitIsWrittenWhole) {
  TestInterp t;
  read_fact(t, "p(a).\n");
  const Word g = lookup_atom(t.I, "g");
  TermRef b = make_atom_term(t.I, reinterpret_cast<const void*>(lookup_atom(t.I, "b")));
  TermRef d = b;
  std::string postfix = "b";
  std::string skeleton = "b";
  for (int k = 0; k < 100; ++k) {
    d = make_compound(t.I, g, d, b);
    // Each level writes its first argument, then b, then g, so every wrap appends " b g" to the
    // postfix text.
    postfix += " b g";
    skeleton = "g(" + skeleton + ", b)";
  }
  EXPECT_EQ(added(t, [&] { write_term(t.I, d, nullptr); }), postfix);
  EXPECT_EQ(added(t, [&] { write_skeleton(t.I, d); }), skeleton);
}

// s(s(...s(0)...)) nested far beyond MAX_NESTING, but only in last arguments.
TEST(TermWriter, NestingInLastArgumentsHasNoLimit) {
  // Three times the limit is well past it, yet nesting only in last arguments must never trigger
  // the report.
  constexpr int depth = 3 * MAX_NESTING;
  TestInterp t;
  read_fact(t, "p(a).\n");
  const Word s = lookup_atom(t.I, "s\n");
  TermRef d = make_int(t.I, 0);
  for (int k = 0; k < depth; ++k) d = make_unary(t.I, s, d);

  std::string postfix = "0";
  for (int k = 0; k < depth; ++k) postfix += " s\n";
  EXPECT_EQ(added(t, [&] { write_term(t.I, d, nullptr); }), postfix);

  const std::string skeleton = added(t, [&] { write_skeleton(t.I, d); });
  EXPECT_EQ(occurrences(skeleton, "s\n("), static_cast<std::size_t>(depth));
  // The closing brackets go out without a line end; the console continues
  // them on further lines and keeps every one.
  std::string innermost = skeleton.substr(skeleton.rfind("s\n") + 2);
  std::erase(innermost, '\n');
  EXPECT_EQ(innermost.substr(0, 4), "(#0)");
  // The search starts at the ')' of "(#0)"; every character from there on must be a closing
  // bracket.
  EXPECT_EQ(innermost.find_first_not_of(')', 3), std::string::npos);
  // With depth levels of s there are depth closing brackets in all: one inside "(#0)" and depth -
  // 1 after it.
  EXPECT_EQ(occurrences(innermost, ")"), static_cast<std::size_t>(depth));
  EXPECT_EQ(occurrences(skeleton, too_deep_report()), 0u);
  EXPECT_EQ(t.I.engine.nesting, 0);
}

}  // namespace
}  // namespace kvl

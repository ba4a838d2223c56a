// The clause reader: the terms and clauses it builds from program text, the
// clauses the logical step stores from them, and the error reports with their
// caret positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "reader/read_clause.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Console text of an interpreter started on an empty program, computed once into a function-local
// static. output() strips it as a prefix.
const std::string& banner() {
  static const std::string text = [] {
    TestInterp t;
    t.start("");
    return t.console();
  }();
  return text;
}

// The console text after the start-up banner.
std::string output(const TestInterp& t) {
  const std::string all = t.console();
  // When the prefix does not match, the test fails here and gets the whole console back, so the
  // later comparison shows everything.
  if (all.compare(0, banner().size(), banner()) != 0) {
    ADD_FAILURE() << "the console does not start with the banner:\n" << all;
    return all;
  }
  return all.substr(banner().size());
}

// The echo of program lines on the console, one "| " line per "\n".
std::string echo(const std::string& program) {
  std::string all;
  std::size_t start = 0;
  // Adds "| " before each newline-terminated line. Text after the last "\n" is left out, so
  // "a.\nb" gives "| a.\n".
  for (std::size_t end; (end = program.find('\n', start)) != std::string::npos; start = end + 1)
    all += "| " + program.substr(start, end + 1 - start);
  return all;
}

// The syntax-error report for `line` (with its "\n") and the input position at `column`.
std::string report(const std::string& line, int column) {
  // ":::::: " is seven characters, so the caret is indented 7 + column. The line already ends in
  // "\n", so the extra "\n" leaves a blank line between the line and the caret. For column 4 the
  // caret line is 11 spaces then "^".
  return ":::::: " + line + "\n" + std::string(7 + static_cast<std::size_t>(column), ' ') + "^\n";
}

// Looking up a name that is not yet on the atom chain makes a new atom.
// AtomsOfAFailedClauseAreDropped relies on this.
Atom* atom(Interp& I, const char* name) { return reinterpret_cast<Atom*>(lookup_atom(I, name)); }

std::vector<Clause*> clauses_of(Interp& I, const char* name) {
  std::vector<Clause*> clauses;
  // Walks the predicate's definitions through `next`, in stored order.
  for (ClauseEntry* e = atom(I, name)->definitions; e; e = e->next) clauses.push_back(e->clause);
  return clauses;
}

// The one clause stored for `name`, or null after a failed expectation.
Clause* only_clause(Interp& I, const char* name) {
  const std::vector<Clause*> clauses = clauses_of(I, name);
  EXPECT_EQ(clauses.size(), 1u) << name;
  return clauses.size() == 1 ? clauses[0] : nullptr;
}

// Word n of a term record (n ≥ 1) holds a pointer to its nth argument. Word 0 holds the functor.
const Word* arg(const Word* t, int n) { return reinterpret_cast<const Word*>(t[n]); }

std::vector<const Word*> goals(Clause* c) {
  std::vector<const Word*> all;
  // The goal slots end at a null entry.
  for (TermRef* g = c->goal_slots(); *g; ++g) all.push_back(*g);
  return all;
}

// A term as text: atoms quoted, variables as "$" and their slot ("_" for the
// anonymous one), the shared nil as "[]" (another empty-list record as "[]?").
std::string show(const Workspace& w, const Word* t) {
  // Variables are checked first, through the workspace. After that word 0 selects the kind:
  // INT_TAG, STRING_TAG, 0 for list records, and otherwise a functor.
  if (is_var(w, t)) return is_anon(w, t) ? "_" : "$" + std::to_string(var_index(w, t));
  if (t[0] == INT_TAG) return std::to_string(int_value(t));
  if (t[0] == STRING_TAG) return "\"" + std::string(string_text(t)) + "\"";
  if (t[0] == 0) {
    if (t == w.nil) return "[]";
    // A zero-tag record whose first argument word is 0 is an empty list other than the shared nil.
    // Printing "[]?" lets tests tell it apart from nil.
    if (t[1] == 0) return "[]?";
    std::string out = "[" + show(w, arg(t, 1));
    // Follows tails while they are non-nil list cells. Whatever is left other than nil, such as a
    // variable or an atom, is printed after "|". For example, [a|b] shows as ['a'|'b'].
    for (t = arg(t, 2); !is_var(w, t) && t[0] == 0 && t != w.nil && t[1] != 0; t = arg(t, 2))
      out += ", " + show(w, arg(t, 1));
    if (t != w.nil) out += "|" + show(w, t);
    return out + "]";
  }
  std::string out = "'" + std::string(functor_name(t)) + "'";
  // A functor whose argument word 1 is 0 is an atom and prints with no parentheses. Otherwise the
  // arguments run up to the first zero word.
  if (t[1] == 0) return out;
  for (int i = 1; t[i]; ++i) out += (i == 1 ? "(" : ", ") + show(w, arg(t, i));
  return out + ")";
}

std::vector<std::string> chain_names(const Interp& I) {
  std::vector<std::string> names;
  // Lists names from the chain head along `link`. A newly made atom becomes the head, so the
  // newest comes first.
  for (const Atom* a = I.registry.atom_chain_head; a; a = a->link) names.emplace_back(a->name);
  return names;
}

// Distance of heap_top from the start of the first heap block. Tests compare this between two
// interpreters rather than read it as an absolute size.
std::ptrdiff_t heap_used(const Interp& I) { return I.ws.heap_top - I.ws.heap_blocks[0]; }

// The reader alone, without the driver, over `text` as the current file.
struct DirectReader {
  // Starts an empty program, then makes `text` the current file and resets the line. read_clause
  // can then be called directly, and its errors come back as thrown ReaderError values instead of
  // console reports.
  explicit DirectReader(std::string text) {
    t.start("");
    set_current_file(t.I, std::make_unique<InputFile>("direct.kvl", std::move(text)));
    reset_line(t.I);
  }
  TestInterp t;
};

// --- Terms ----------------------------------------------------------------

TEST(ReadClause, AFactWithAVariableAListAQuotedAtomAndANegativeInteger) {
  TestInterp t;
  // start returns an optional status, and these tests expect none.
  ASSERT_EQ(t.start("p(X, [a, b | T], 'Q r', -12).\n"), std::nullopt);
  Interp& I = t.I;
  Clause* c = only_clause(I, "p");
  ASSERT_NE(c, nullptr);
  // X and T are the clause's two named variables. They take slots 1 and 2 in order of first
  // appearance.
  EXPECT_EQ(c->var_count, 2u);
  EXPECT_EQ(goals(c).size(), 0u);

  const Word* head = c->head;
  EXPECT_EQ(head[0], lookup_atom(I, "p"));
  ASSERT_EQ(term_arity(head), 4);
  EXPECT_EQ(arg(head, 1), &I.ws.var_area[1]);
  EXPECT_STREQ(var_name(I.ws, 1), "X");

  const Word* list = arg(head, 2);
  ASSERT_TRUE(is_list_cell(list));
  EXPECT_EQ(arg(list, 1)[0], lookup_atom(I, "a"));
  const Word* second = arg(list, 2);
  ASSERT_TRUE(is_list_cell(second));
  EXPECT_EQ(arg(second, 1)[0], lookup_atom(I, "b"));
  EXPECT_EQ(arg(second, 2), &I.ws.var_area[2]);
  EXPECT_STREQ(var_name(I.ws, 2), "T");

  const Word* quoted = arg(head, 3);
  EXPECT_STREQ(functor_name(quoted), "Q r");
  EXPECT_EQ(term_arity(quoted), 0);

  const Word* number = arg(head, 4);
  EXPECT_EQ(number[0], INT_TAG);
  EXPECT_EQ(int_value(number), -12);

  EXPECT_EQ(show(I.ws, head), "'p'($1, ['a', 'b'|$2], 'Q r', -12)");
  // An accepted clause leaves only its echoed line on the console.
  EXPECT_EQ(output(t), "| p(X, [a, b | T], 'Q r', -12).\n");
}

TEST(ReadClause, TermsOfEveryKind) {
  struct Case {
    std::string args;      // written as the arguments of t(...)
    std::string shown;     // the head as show() writes it
    unsigned var_count;
  };
  // Points to note: "_X" is named and shared, and only "_" is anonymous. A blank before "(" still
  // makes a compound. Line breaks are allowed inside brackets. Integers wrap to 32 bits:
  // 2147483648 reads as -2147483648 and 4294967297 as 1. "-0" and "007" read as 0 and 7.
  const Case cases[] = {
      {"X, Y, X", "'t'($1, $2, $1)", 2},
      {"_, _", "'t'(_, _)", 0},
      {"_X, _X, _", "'t'($1, $1, _)", 1},
      {"[]", "'t'([])", 0},
      {"[ ]", "'t'([])", 0},
      {"[\n]", "'t'([])", 0},
      {"[a|b]", "'t'(['a'|'b'])", 0},
      {"[a, b | T]", "'t'(['a', 'b'|$1])", 1},
      {"[[a], [], [B|C]]", "'t'([['a'], [], [$1|$2]])", 2},
      {"[a,\n  b]", "'t'(['a', 'b'])", 0},
      {"'Q r', ''", "'t'('Q r', '')", 0},
      {"foo_bar, a1B, foo!, !", "'t'('foo_bar', 'a1B', 'foo!', '!')", 0},
      {"f(a, g(B))", "'t'('f'('a', 'g'($1)))", 1},
      {"foo (a), foo\t(a)", "'t'('foo'('a'), 'foo'('a'))", 0},
      {"-12, -0, 007", "'t'(-12, 0, 7)", 0},
      {"2147483647, 2147483648, -2147483648", "'t'(2147483647, -2147483648, -2147483648)", 0},
      {"4294967297, 4294967296, -4294967297", "'t'(1, 0, -1)", 0},
      {"\"abc\", \"\"", "'t'(\"abc\", \"\")", 0},
      // Bytes from 0x80 up are letters that are never upper case.
      {"\x93\xfa\x96\x7b", "'t'('\x93\xfa\x96\x7b')", 0},
      {"X\x93\xfa", "'t'($1)", 1},
      // Second bytes that look like punctuation stay with their lead byte.
      {"\x83\x5c, [\x83\x5d], \x83\x7c(a)", "'t'('\x83\x5c', ['\x83\x5d'], '\x83\x7c'('a'))", 0},
  };
  // Each case gets a fresh interpreter, so atoms and variable slots from one case cannot affect
  // the next.
  for (const Case& c : cases) {
    TestInterp t;
    ASSERT_EQ(t.start("t(" + c.args + ").\n"), std::nullopt) << c.args;
    Clause* clause = only_clause(t.I, "t");
    ASSERT_NE(clause, nullptr) << c.args;
    EXPECT_EQ(show(t.I.ws, clause->head), c.shown) << c.args;
    EXPECT_EQ(clause->var_count, c.var_count) << c.args;
  }
}

TEST(ReadClause, TheAnonymousVariableIsOneSharedSlot) {
  TestInterp t;
  t.start("p(_, _).\n");
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->var_count, 0u);
  // Both occurrences point at the one anon_var record, and neither counts toward var_count.
  EXPECT_EQ(arg(c->head, 1), anon_var(t.I.ws));
  EXPECT_EQ(arg(c->head, 2), anon_var(t.I.ws));
}

TEST(ReadClause, EmptyListsAreTheSharedNilRecord) {
  TestInterp t;
  t.start("p([], [ ], [\n ]).\n");
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  // All three spellings yield the nil pointer itself, not a copy.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(arg(c->head, i), t.I.ws.nil) << i;
}

TEST(ReadClause, AListWithAnAtomTail) {
  TestInterp t;
  t.start("p([a|b]).\n");
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  const Word* cell = arg(c->head, 1);
  ASSERT_TRUE(is_list_cell(cell));
  // A list cell has two argument words and then a zero terminator in word 3.
  EXPECT_EQ(cell[3], 0u);
  const Word* tail = arg(cell, 2);
  EXPECT_EQ(tail[0], lookup_atom(t.I, "b"));
  EXPECT_EQ(term_arity(tail), 0);
}

TEST(ReadClause, QuotedAndPlainNamesAreTheSameAtom) {
  TestInterp t;
  t.start("p('foo', foo, foo(a), 'foo'(b)).\n");
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  const Word foo = lookup_atom(t.I, "foo");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(arg(c->head, i)[0], foo) << i;
  // Both terms carry the same functor word, yet each atom term is its own record.
  EXPECT_NE(arg(c->head, 1), arg(c->head, 2));  // two atom terms are two records
}

TEST(ReadClause, StringEscapes) {
  struct Case {
    std::string written;  // between the double quotes
    std::string text;
  };
  // A doubled quote gives one quote. A backslash drops itself before an ordinary character,
  // including a non-zero digit ("\101" stays "101"). "\0" takes up to two following octal digits
  // as a character code: "\012" is 10, a newline, while "\0101" is 010 (8) followed by "1". With
  // no digit the code is 0, and the text ends there ("a\0b" gives "a").
  const Case cases[] = {
      {"a\"\"b", "a\"b"},
      {"x\\ty", "x\ty"},
      {"x\\ny", "x\ny"},
      {"\\\\", "\\"},
      {"\\\"", "\""},
      {"\\q", "q"},
      {"\\012", "\n"},
      {"a\\0101", "a\b1"},
      {"\\101", "101"},
      {"a\\0b", "a"},
      {"\\0", ""},
      {"it's, (ok)", "it's, (ok)"},
  };
  for (const Case& c : cases) {
    TestInterp t;
    t.start("p(\"" + c.written + "\").\n");
    Clause* clause = only_clause(t.I, "p");
    ASSERT_NE(clause, nullptr) << c.written;
    const Word* s = arg(clause->head, 1);
    EXPECT_EQ(s[0], STRING_TAG) << c.written;
    EXPECT_EQ(std::string(string_text(s)), c.text) << c.written;
  }
}

// --- Heads, goals and clauses -----------------------------------------------

TEST(ReadClause, FooBlankParenthesisIsACompoundButALineEndEndsTheName) {
  TestInterp t;
  // "foo (a)" on one line is a compound goal. At a line end the goal "foo" ends q's body without
  // the full stop it needs, so the next line "(a)." is reported at column 0.
  const std::string program = "p :- foo (a).\nq :- foo\n(a).\n";
  t.start(program);
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(goals(c).size(), 1u);
  EXPECT_EQ(show(t.I.ws, goals(c)[0]), "'foo'('a')");
  EXPECT_TRUE(clauses_of(t.I, "q").empty());
  EXPECT_EQ(output(t), echo(program) + "clbodyread\n" + report("(a).\n", 0));
}

TEST(ReadClause, AGoalWrittenAsAVariableOrANumberIsAnAtom) {
  TestInterp t;
  t.start("p :- X, 12, !, 'q r'.\n");
  Clause* c = only_clause(t.I, "p");
  ASSERT_NE(c, nullptr);
  // Goals written as X or 12 become atoms with those names. X therefore takes no variable slot.
  EXPECT_EQ(c->var_count, 0u);
  std::vector<std::string> shown;
  for (const Word* g : goals(c)) shown.push_back(show(t.I.ws, g));
  EXPECT_EQ(shown, (std::vector<std::string>{"'X'", "'12'", "'!'", "'q r'"}));
  EXPECT_EQ(goals(c)[0][0], lookup_atom(t.I, "X"));
}

TEST(ReadClause, GoalsMayFollowOnLaterLines) {
  TestInterp t;
  t.start("p :-\nq.\nr(X) :- s(X),\n  t,\n\n  u(Y).\n");
  Clause* p = only_clause(t.I, "p");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(goals(p).size(), 1u);
  EXPECT_EQ(show(t.I.ws, goals(p)[0]), "'q'");
  Clause* r = only_clause(t.I, "r");
  ASSERT_NE(r, nullptr);
  // Blank lines between goals are skipped. X and Y are the clause's two variables.
  EXPECT_EQ(r->var_count, 2u);
  std::vector<std::string> shown;
  for (const Word* g : goals(r)) shown.push_back(show(t.I.ws, g));
  EXPECT_EQ(shown, (std::vector<std::string>{"'s'($1)", "'t'", "'u'($2)"}));
}

TEST(ReadClause, ANeckOnTheNextLineIsAClauseError) {
  DirectReader d("p\n:- q.\n");
  Interp& I = d.t.I;
  try {
    // On an error read_clause throws instead of returning. `reported` is still false because
    // nothing has been printed, and the reader stays on "p\n" at position 1, just after the head.
    read_clause(I);
    ADD_FAILURE() << "read_clause accepted a head without a neck on its line";
  } catch (const ReaderError& e) {
    EXPECT_STREQ(e.message, "clread\n");
    EXPECT_FALSE(e.reported);
    EXPECT_STREQ(I.reader.line, "p\n");
    EXPECT_EQ(I.reader.pos - I.reader.line, 1);
  }
}

TEST(ReadClause, ANeckOnTheNextLineGivesTwoReports) {
  TestInterp t;
  const std::string program = "p(a, b)\n:- q.\nr.\n";
  t.start(program);
  // The driver reports the first line at column 7, its end. It then reads ":- q." as a clause of
  // its own, which fails at column 0. The later clause r. is still read and stored.
  EXPECT_EQ(output(t), "| p(a, b)\n" + report("p(a, b)\n", 7) + "| :- q.\n" + report(":- q.\n", 0) + "| r.\n");
  EXPECT_TRUE(clauses_of(t.I, "p").empty());
  EXPECT_TRUE(clauses_of(t.I, "q").empty());
  EXPECT_EQ(clauses_of(t.I, "r").size(), 1u);
}

TEST(ReadClause, AQueryHasNoHead) {
  DirectReader d("?- p(X), q(X).\n");
  // A clause starting with "?-" has a null head. X appears twice but is counted once.
  Clause* c = read_clause(d.t.I);
  EXPECT_EQ(c->head, nullptr);
  EXPECT_EQ(c->var_count, 1u);
  std::vector<std::string> shown;
  for (const Word* g : goals(c)) shown.push_back(show(d.t.I.ws, g));
  EXPECT_EQ(shown, (std::vector<std::string>{"'p'($1)", "'q'($1)"}));
}

TEST(ReadClause, TwoClausesOnOneLine) {
  DirectReader d("a. b :- a.\n");
  Interp& I = d.t.I;
  Clause* first = read_clause(I);
  EXPECT_EQ(show(I.ws, first->head), "'a'");
  Clause* second = read_clause(I);
  EXPECT_EQ(show(I.ws, second->head), "'b'");
  ASSERT_EQ(goals(second).size(), 1u);
  EXPECT_EQ(I.reader.line_counter, 2);

  TestInterp t;
  // Through the driver, both clauses on the one line are stored as well.
  t.start("a. b :- a.\n");
  EXPECT_EQ(clauses_of(t.I, "a").size(), 1u);
  EXPECT_EQ(clauses_of(t.I, "b").size(), 1u);
}

TEST(ReadClause, ClausesAreAppendedToTheirPredicateInOrder) {
  TestInterp t;
  t.start("q(1).\nr.\nq(2). q(3) :- r.\n");
  Interp& I = t.I;
  const std::vector<Clause*> q = clauses_of(I, "q");
  ASSERT_EQ(q.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(int_value(arg(q[k]->head, 1)), k + 1);
  EXPECT_EQ(goals(q[2]).size(), 1u);
  Clause* r = only_clause(I, "r");

  std::vector<Clause*> log;
  for (ClauseEntry* e = I.ws.entry_log; e; e = e->link) log.push_back(e->clause);
  // The entry log links all stored entries newest first across predicates: q(3), q(2), r, q(1).
  EXPECT_EQ(log, (std::vector<Clause*>{q[2], q[1], r, q[0]}));
  EXPECT_EQ(I.ws.entry_log_mark, I.ws.entry_log);  // set when the program file ended
}

TEST(ReadClause, AClauseForAPredicateBuiltinIsRefused) {
  TestInterp t;
  t.start("write(x).\nnl :- write(y).\n");
  EXPECT_EQ(output(t),
            "| write(x).\nThe built-in predicate write cannot be given clauses.\n"
            "| nl :- write(y).\nThe built-in predicate nl cannot be given clauses.\n");
  // A refused clause leaves no entry in the log.
  EXPECT_EQ(t.I.ws.entry_log, nullptr);
}

// --- Global variables ------------------------------------------------------

TEST(ReadClause, ADeclaredVariableIsGlobalInLaterClauses) {
  TestInterp t;
  t.start("# Total.\np(Total).\nq(Total, Y).\n");
  Interp& I = t.I;
  // Declaring Total takes slot 1 and moves var_begin to 2. Later clauses use that slot without
  // counting it in var_count, and their own variables start at slot 2.
  EXPECT_EQ(I.ws.var_begin, 2);
  EXPECT_STREQ(var_name(I.ws, 1), "Total");
  Clause* p = only_clause(I, "p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->var_count, 0u);
  EXPECT_EQ(arg(p->head, 1), &I.ws.var_area[1]);
  Clause* q = only_clause(I, "q");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->var_count, 1u);
  EXPECT_EQ(show(I.ws, q->head), "'q'($1, $2)");
}

TEST(ReadClause, DeclarationsOnOneLineAndRepeatedNames) {
  TestInterp t;
  t.start("# A B. r(A, B, C).\n# B.\n# count.\ns(B, D).\n");
  Interp& I = t.I;
  // A and B take slots 1 and 2, and repeating B adds nothing. Lower-case "count" is accepted as a
  // name and takes slot 3, so var_begin is 4. r's local C uses slot 3 before count exists, and s's
  // local D uses slot 4.
  EXPECT_EQ(I.ws.var_begin, 4);  // B is found again; count is new
  EXPECT_STREQ(var_name(I.ws, 3), "count");
  Clause* r = only_clause(I, "r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->var_count, 1u);
  EXPECT_EQ(show(I.ws, r->head), "'r'($1, $2, $3)");
  Clause* s = only_clause(I, "s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->var_count, 1u);
  EXPECT_EQ(show(I.ws, s->head), "'s'($2, $4)");
}

TEST(ReadClause, ADeclarationSurvivesAnErrorInTheClauseAfterIt) {
  TestInterp t;
  t.start("# Total.\np(- 1).\np(Total).\n");
  Interp& I = t.I;
  // The failed clause that follows does not undo the declaration.
  EXPECT_EQ(I.ws.var_begin, 2);
  EXPECT_STREQ(var_name(I.ws, 1), "Total");
  Clause* p = only_clause(I, "p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->var_count, 0u);
  EXPECT_EQ(arg(p->head, 1), &I.ws.var_area[1]);
}

// --- Errors ------------------------------------------------------------------

TEST(ReadClause, ErrorReports) {
  struct Case {
    std::string line;        // the whole program: one line with its "\n"
    const char* message;     // what the reader gave its error exit
    std::string printed;     // the message line printed before the report, if any
    int column;              // the input position at the error
  };
  // `printed` is empty for errors that show no message line before the caret report. `column` is
  // the caret offset within the line.
  const Case cases[] = {
      {"p(a) q.\n", "clread\n", "", 5},
      {"p(a b).\n", "argread\n", "", 4},
      {"p(a, b c).\n", "argread\n", "", 7},
      {"p([a b]).\n", "braketread\n", "", 5},
      {"p([a|b c]).\n", "braketread\n", "", 7},
      {"p([a|b, c]).\n", "braketread\n", "", 6},
      {"p :- +.\n", "atomread\n", "", 5},
      {"(a).\n", "atomread\n", "", 0},
      {"p('abc).\n", "atomread\n", "", 2},
      {"# +.\n", "varread\n", "", 2},
      {"# A, B.\n", "varread\n", "", 3},
      {"p(- 1).\n", "termlikeread\n", "termlikeread\n", 2},
      {"foo(+).\n", "termlikeread\n", "termlikeread\n", 4},
      {"p(f()).\n", "termlikeread\n", "termlikeread\n", 4},
      {"p(a, ]).\n", "termlikeread\n", "termlikeread\n", 5},
      {"p :- q r.\n", "clbodyread\n", "clbodyread\n", 7},
      {"?- q; r.\n", "clbodyread\n", "clbodyread\n", 4},
  };
  // An empty program gives the baseline for the atom chain and heap use.
  TestInterp empty;
  empty.start("");
  for (const Case& c : cases) {
    TestInterp t;
    ASSERT_EQ(t.start(c.line), std::nullopt) << c.line;
    EXPECT_EQ(output(t), "| " + c.line + c.printed + report(c.line, c.column)) << c.line;
    EXPECT_STREQ(t.I.reader.error_message, c.message) << c.line;
    // Nothing of the clause remains: no entry, no atom, no heap storage.
    EXPECT_EQ(t.I.ws.entry_log, nullptr) << c.line;
    // A failed clause leaves the atom chain, the heap and var_begin exactly as an empty program
    // leaves them.
    EXPECT_EQ(chain_names(t.I), chain_names(empty.I)) << c.line;
    EXPECT_EQ(heap_used(t.I), heap_used(empty.I)) << c.line;
    EXPECT_EQ(t.I.ws.var_begin, 1) << c.line;
  }
}

TEST(ReadClause, TheReportForTheExampleLine) {
  TestInterp t;
  // Here "foo(+)." fails at column 4, giving 7 + 4 = 11 spaces before the caret.
  t.start("foo(+).\n");
  EXPECT_EQ(output(t),
            "| foo(+).\n"
            "termlikeread\n"
            ":::::: foo(+).\n"
            "\n"
            "           ^\n");
}

TEST(ReadClause, ReadingGoesOnAfterTheRestOfTheLineIsDropped) {
  TestInterp t;
  const std::string program = "a(1). p(a b). a(2).\na(3).\n";
  t.start(program);
  // After the error in p(a b) the rest of the first line is dropped, including a(2). The first
  // line is 20 characters with its "\n". The report's column 10 falls inside p(a b), and reading
  // resumes on the next line.
  EXPECT_EQ(output(t), echo(program.substr(0, 20)) + report("a(1). p(a b). a(2).\n", 10) + echo(program.substr(20)));
  const std::vector<Clause*> a = clauses_of(t.I, "a");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(int_value(arg(a[0]->head, 1)), 1);
  EXPECT_EQ(int_value(arg(a[1]->head, 1)), 3);
}

TEST(ReadClause, AtomsOfAFailedClauseAreDropped) {
  TestInterp t;
  t.start("keep(a).\np(lost, - 1).\np(b).\n");
  Interp& I = t.I;
  const std::vector<std::string> names = chain_names(I);
  const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  EXPECT_TRUE(has("keep"));
  EXPECT_TRUE(has("a"));
  EXPECT_TRUE(has("p"));  // made again by the clause after the error
  EXPECT_TRUE(has("b"));
  EXPECT_FALSE(has("lost"));
  Atom* const head = I.registry.atom_chain_head;
  Atom* const lost = atom(I, "lost");
  EXPECT_NE(lost, head);
  // atom() made "lost" again, which puts it at the chain head. The earlier assertion shows it was
  // not the head before the lookup.
  EXPECT_EQ(I.registry.atom_chain_head, lost);  // looking the name up made a new atom
  Clause* p = only_clause(I, "p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(show(I.ws, p->head), "'p'('b')");
}

TEST(ReadClause, AStringThatCrossesALineEnd) {
  const std::string first = "p(a, \"abc\n";
  TestInterp t;
  t.start(first + "q.\n");
  // The line without its "\n" is 9 characters long, so the report points just past "abc".
  EXPECT_EQ(t.front_end.errors, "String cross over line!\n");
  EXPECT_EQ(output(t), "| " + first + report(first, 9) + "| q.\n");
  EXPECT_TRUE(clauses_of(t.I, "p").empty());
  EXPECT_EQ(clauses_of(t.I, "q").size(), 1u);
}

TEST(ReadClause, ABackslashAtTheLineEndDoesNotContinueTheString) {
  TestInterp t;
  t.start("p(a, \"abc\\\n\").\nq.\n");
  // The second line holds an unclosed quote, so it runs as an interactive
  // line, whose string crosses the line end too.
  EXPECT_EQ(t.front_end.errors, "String cross over line!\nString cross over line!\n");
  // The clause that began on the first line is not stored.
  EXPECT_TRUE(clauses_of(t.I, "p").empty());
}

TEST(ReadClause, TooManyGoalsOrArguments) {
  std::string goals_program = "p :-\n";
  // MAX_GOALS lines of "q," followed by "q." make one goal more than the limit allows. The error
  // is reported after the comma of the last "q," line, and "q." is then read as a clause of its
  // own.
  for (int k = 0; k < MAX_GOALS; ++k) goals_program += "q,\n";
  {
    TestInterp t;
    t.start(goals_program + "q.\n");
    EXPECT_EQ(output(t), echo(goals_program) + "Too many goals in one clause.\n" + report("q,\n", 2) + "| q.\n");
    EXPECT_TRUE(clauses_of(t.I, "p").empty());
    EXPECT_EQ(clauses_of(t.I, "q").size(), 1u);
  }
  std::string args_program = "p(\n";
  // Likewise, MAX_ARGS arguments end in a comma. The leftover "a)." then fails at its ")", column
  // 1.
  for (int k = 0; k < MAX_ARGS; ++k) args_program += "a,\n";
  {
    TestInterp t;
    t.start(args_program + "a).\n");
    EXPECT_EQ(output(t), echo(args_program) + "Too many arguments in one term.\n" + report("a,\n", 2) +
                             "| a).\n" + report("a).\n", 1));
    EXPECT_TRUE(clauses_of(t.I, "p").empty());
  }
}

TEST(ReadClause, TheVariableAreaOverflows) {
  struct Case {
    bool declare_global;
    int locals;
    bool overflows;
  };
  // 127 local variables fit and 128 overflow. A declared global takes one slot, so 126 fit and 127
  // overflow. The overflow sets ran_out and stores no clause, yet start still returns no status.
  const Case cases[] = {{false, 127, false}, {false, 128, true}, {true, 126, false}, {true, 127, true}};
  for (const Case& c : cases) {
    std::string program = c.declare_global ? "# G.\n" : "";
    program += "p(";
    for (int k = 1; k <= c.locals; ++k) {
      program += "V" + std::to_string(k);
      // Breaks the argument list after every 16th variable to keep the lines short, and closes the
      // clause after the last one.
      program += k == c.locals ? ").\n" : k % 16 == 0 ? ",\n" : ", ";
    }
    TestInterp t;
    const std::optional<int> status = t.start(program);
    EXPECT_EQ(status, std::nullopt) << c.locals;
    EXPECT_EQ(t.I.engine.ran_out, c.overflows) << c.locals;
    if (c.overflows) {
      EXPECT_EQ(output(t), echo(program) + "Var area has overflowed.\n") << c.locals;
      EXPECT_EQ(t.I.ws.entry_log, nullptr);
    } else {
      EXPECT_EQ(output(t), echo(program)) << c.locals;
      Clause* p = only_clause(t.I, "p");
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->var_count, static_cast<unsigned>(c.locals));
    }
  }
}

}  // namespace
}  // namespace kvl

// Character input: program file lines (line ends, long lines, double-byte
// characters, UTF-8), layout and comment skipping, nested sources, and the
// console line source with its prompt, type-ahead text and prefixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Makes text the current input file, named test.kvl, in place of the console.
void open_program(TestInterp& t, std::string text) {
  set_current_file(t.I, std::make_unique<InputFile>("test.kvl", std::move(text)));
}

// The current line from the input position up to (not including) its line end.
std::string at_position(const Interp& I) {
  // When there is no line end, the rest of the buffer is taken.
  const char* p = I.reader.pos;
  const char* end = std::strchr(p, '\n');
  return end ? std::string(p, end) : std::string(p);
}

// Moves the input position onto the line end, as the grammar does when it has
// read the whole line.
void use_up_line(Interp& I) {
  while (*I.reader.pos != '\n' && *I.reader.pos != '\0') ++I.reader.pos;
}

// Collects the texts in list order, following LineList::next until it gives null.
std::vector<std::string> texts(const LineList& list) {
  std::vector<std::string> all;
  for (const ConsoleLine* l = list.first(); l; l = LineList::next(*l)) all.push_back(l->text);
  return all;
}

// The lines the session recorded as read, each with its "\n".
std::vector<std::string> recorded(const TestInterp& t) { return texts(t.session.recorded_input); }

// Every line an input file delivers, each with its "\n".
std::vector<std::string> file_lines(std::string bytes) {
  // read_line fills the buffer with one NUL-terminated line and returns false at the end of the
  // file. File NUL bytes arrive as blanks, so each line can be taken as a C string.
  InputFile file("lines.kvl", std::move(bytes));
  std::vector<std::string> lines;
  char buffer[LINE_BUFFER_SIZE];
  while (file.read_line(buffer)) lines.emplace_back(buffer);
  return lines;
}

// A line of n characters that are not all alike, so a lost or repeated byte shows.
std::string varied(std::size_t n) {
  // 'a' to 'z' repeated, so a split at the wrong point changes the text.
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Checks that each piece ends in "\n" and joins the pieces without it, which rebuilds the line
// that was split.
std::string without_line_ends(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.back(), '\n');
    all += line.substr(0, line.size() - 1);
  }
  return all;
}

// --- Program file lines ---------------------------------------------------

TEST(FileLines, CrLfLfAndCrAloneEachEndALine) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // "\r\n", "\n" and a lone "\r" each end one line and read as "\n". "a\r\r\n" is a lone CR and
  // then a CRLF, which gives "a" and an empty line. An empty file gives no line.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a\n", "b\n"}},
      {"a\nb\n", {"a\n", "b\n"}},
      {"a\rb\r", {"a\n", "b\n"}},
      {"a\r\nb\nc\rd\r\n", {"a\n", "b\n", "c\n", "d\n"}},
      {"a\n\nb\n", {"a\n", "\n", "b\n"}},
      {"a\r\r\nb\n", {"a\n", "\n", "b\n"}},
      {"a\n\r\nb\n", {"a\n", "\n", "b\n"}},
      {"\r\n", {"\n"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(file_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(FileLines, ALastLineWithoutALineEndIsStillRead) {
  // A final line with no line end gets one added.
  EXPECT_EQ(file_lines("first.\r\nlast."), (std::vector<std::string>{"first.\n", "last.\n"}));
  EXPECT_EQ(file_lines("only"), std::vector<std::string>{"only\n"});
}

TEST(FileLines, NulBytesBecomeBlanks) {
  // The length is given as 8 because the literal holds NUL bytes; both NULs become blanks.
  EXPECT_EQ(file_lines(std::string("a\0b\0\r\nc\n", 8)), (std::vector<std::string>{"a b \n", "c\n"}));
}

TEST(FileLines, ALongLineIsSplitIntoPiecesOfAtMost257WithoutLosingAByte) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;
  };
  // A line is cut every 257 bytes and each piece gets its own "\n": 300 bytes give 257 and 43, and
  // 515 give 257, 257 and 1.
  const Case cases[] = {
      {257, {257}},
      {258, {257, 1}},
      {300, {257, 43}},
      {514, {257, 257}},
      {515, {257, 257, 1}},
  };
  for (const Case& c : cases) {
    const std::string line = varied(c.length);
    // The "next." line after it shows that the split does not run into the following line.
    const std::vector<std::string> lines = file_lines(line + "\r\nnext.\r\n");
    ASSERT_EQ(lines.size(), c.pieces.size() + 1) << c.length;
    for (std::size_t k = 0; k < c.pieces.size(); ++k) EXPECT_EQ(lines[k].size(), c.pieces[k] + 1) << c.length;
    EXPECT_EQ(lines.back(), "next.\n");
    // The joined pieces equal the original line, so no byte was lost or repeated.
    EXPECT_EQ(without_line_ends({lines.begin(), lines.end() - 1}), line);
  }
}

TEST(FileLines, ASplitNeverSeparatesTheTwoBytesOfACharacter) {
  const std::string x256(256, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // A lead byte in column 257 would leave its second byte behind: the piece ends before it.
      {x256 + "\x82\xa0yz\r\n", {x256 + "\n", "\x82\xa0yz\n"}},
      {x256 + "\x9f\x40yz\r\n", {x256 + "\n", "\x9f\x40yz\n"}},
      {x256 + "\xe0\x40yz\r\n", {x256 + "\n", "\xe0\x40yz\n"}},
      {x256 + "\xfc\x40yz\r\n", {x256 + "\n", "\xfc\x40yz\n"}},
      // A whole character that ends in column 257 stays in the first piece.
      {x256.substr(1) + "\x82\xa0yz\r\n", {x256.substr(1) + "\x82\xa0\n", "yz\n"}},
      // Single-byte characters from 0x80 up (not lead bytes) fill column 257.
      {x256 + "\xa5yz\r\n", {x256 + "\xa5\n", "yz\n"}},
      {x256 + "\x80yz\r\n", {x256 + "\x80\n", "yz\n"}},
      {x256 + "\xfdyz\r\n", {x256 + "\xfd\n", "yz\n"}},
      // A lone lead byte before the line end does not swallow the line end.
      {"x\x82\r\nab\r\n", {"x\x82\n", "ab\n"}},
  };
  // The lead bytes shown lie in 0x82 to 0x9f and 0xe0 to 0xfc, while 0x80, 0xa5 and 0xfd count as
  // single bytes.
  for (const Case& c : cases) EXPECT_EQ(file_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(FileLines, Utf8TextWithNonAsciiBytesIsConvertedToCodePage932) {
  struct Case {
    std::string bytes;
    std::string line;
  };
  const Case cases[] = {
      {"p('\xe6\x97\xa5\xe6\x9c\xac').\n", "p('\x93\xfa\x96\x7b').\n"},  // the two characters "Japan"
      {"p(abc).\n", "p(abc).\n"},
      {"p('\x93\xfa\x96\x7b').\n", "p('\x93\xfa\x96\x7b').\n"},  // code page 932 already
      {"\xf0\x9f\x98\x80\n", "\x81\xac\n"},  // no code page 932 form: the geta mark
  };
  // Each case is one line. The UTF-8 text is changed, while ASCII text and text already in code
  // page 932 pass through unchanged.
  for (const Case& c : cases) EXPECT_EQ(file_lines(c.bytes), std::vector<std::string>{c.line});
}

TEST(FileLines, AConvertedLongLineIsSplitBetweenCharacters) {
  std::string utf8;
  // 200 three-byte UTF-8 characters become 200 two-byte characters, 400 bytes in all.
  for (int i = 0; i < 200; ++i) utf8 += "\xe6\x97\xa5";
  std::string cp932;
  for (int i = 0; i < 200; ++i) cp932 += "\x93\xfa";
  const std::vector<std::string> lines = file_lines(utf8 + "\n");
  ASSERT_EQ(lines.size(), 2u);
  // A cut at 257 would fall inside a character, so the first piece holds 128 characters (256
  // bytes) and the second the other 144 bytes.
  EXPECT_EQ(lines[0].size(), 256u + 1);
  EXPECT_EQ(without_line_ends(lines), cp932);
}

// --- Layout, comments and the record of lines read --------------------------

TEST(CharInput, BlankOnlyLinesAreSkippedEchoedAndRecorded) {
  // skip_layout passes over the three blank-only lines to the first token on the fourth. Each
  // fetched line is echoed to the console behind "| " and recorded with its "\n", and nothing goes
  // to the error stream.
  TestInterp t;
  Interp& I = t.I;
  open_program(t, " \t \n\n\t\n  foo.\n");
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "foo.");
  // The counter is one past the number of lines fetched, 4 + 1, and clause_start_line takes that
  // same value.
  EXPECT_EQ(I.reader.line_counter, 5);
  EXPECT_EQ(I.reader.clause_start_line, 5);
  EXPECT_EQ(recorded(t), (std::vector<std::string>{" \t \n", "\n", "\t\n", "  foo.\n"}));
  EXPECT_EQ(t.console(), "|  \t \n| \n| \t\n|   foo.\n");
  EXPECT_TRUE(t.front_end.errors.empty());
}

TEST(CharInput, TheClauseStartLineIsSetOnlyWhenItIsClear) {
  TestInterp t;
  Interp& I = t.I;
  open_program(t, "a. b.\n\n c.\n");
  // The first skip fetches "a. b." and sets clause_start_line to the counter, 2.
  skip_layout(I, 0);
  EXPECT_EQ(I.reader.clause_start_line, 2);
  // use_up_line jumps past "b." as well, onto the line end.
  use_up_line(I);
  skip_layout(I, 0);
  // The second skip fetches two more lines and the counter reaches 4, but clause_start_line keeps
  // 2 because it was not cleared.
  EXPECT_EQ(at_position(I), "c.");
  EXPECT_EQ(I.reader.clause_start_line, 2);
  I.reader.clause_start_line = 0;
  // Once cleared, the next skip, still at "c." and fetching nothing, sets it to the counter, 4.
  skip_layout(I, 0);
  EXPECT_EQ(I.reader.clause_start_line, 4);
}

TEST(CharInput, ACommentOverThreeLinesRecordsAllThree) {
  TestInterp t;
  Interp& I = t.I;
  open_program(t, "/* one\n   two\n   three */ bar(1).\n");
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "bar(1).");
  // A comment spanning three lines makes three fetches: 1 + 3.
  EXPECT_EQ(I.reader.line_counter, 1 + 3);
  EXPECT_EQ(recorded(t), (std::vector<std::string>{"/* one\n", "   two\n", "   three */ bar(1).\n"}));
  EXPECT_EQ(t.console(), "| /* one\n|    two\n|    three */ bar(1).\n");
}

TEST(CharInput, CommentsEndAtTheFirstStarSlash) {
  struct Case {
    const char* text;
    const char* token;  // the rest of the line at the first token
    int line_counter;
  };
  const Case cases[] = {
      {"/* a */ foo.\n", "foo.", 2},
      {"/*/ baz.\n", "baz.", 2},
      {"/**/x.\n", "x.", 2},
      {"  /* a */ \t/* b */ y.\n", "y.", 2},
      {"/* a /* b */ c.\n", "c.", 2},
      {"/* a\n*/\n\nz.\n", "z.", 5},
      {"/ x.\n", "/ x.", 2},
      {"*/ q.\n", "*/ q.", 2},
  };
  for (const Case& c : cases) {
    TestInterp t;
    open_program(t, c.text);
    skip_layout(t.I, 0);
    EXPECT_EQ(at_position(t.I), c.token) << c.text;
    EXPECT_EQ(t.I.reader.line_counter, c.line_counter) << c.text;
  }
}

TEST(CharInput, ACommentRunningToTheEndOfTheFileEndsTheInput) {
  TestInterp t;
  open_program(t, "/* never\nclosed\n");
  // The file ends inside the comment, so end_of_input is raised rather than end_of_file, and both
  // lines are still recorded.
  skip_layout(t.I, 1);
  EXPECT_TRUE(t.I.driver.end_of_input);
  EXPECT_FALSE(t.I.reader.end_of_file);
  EXPECT_EQ(recorded(t), (std::vector<std::string>{"/* never\n", "closed\n"}));
}

TEST(CharInput, InTheWindowedRegimeACommentReachesTheGrammar) {
  TestInterp t;
  Interp& I = t.I;
  // With windowed_input set, comments are left in place for the grammar rather than skipped.
  I.reader.windowed_input = true;
  open_program(t, "/* a */ foo.\n/* one\n");
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "/* a */ foo.");
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "/* one");
  // The unclosed comment on the second line is no trouble here, and the counter shows two lines
  // fetched.
  EXPECT_EQ(I.reader.line_counter, 3);
}

TEST(CharInput, A300CharacterLineArrivesAs257And43Characters) {
  TestInterp t;
  Interp& I = t.I;
  const std::string line = varied(300);
  open_program(t, line + "\r\nend.\r\n");
  std::vector<std::string> pieces;
  // Each round skips to the next piece, takes it and uses it up, so three fetches bring both
  // pieces and then "end.".
  for (int k = 0; k < 3; ++k) {
    skip_layout(I, 0);
    pieces.push_back(at_position(I));
    use_up_line(I);
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{line.substr(0, 257), line.substr(257), "end."}));
  EXPECT_EQ(recorded(t), (std::vector<std::string>{line.substr(0, 257) + "\n", line.substr(257) + "\n", "end.\n"}));
  EXPECT_EQ(I.reader.line_counter, 4);
}

TEST(CharInput, TheRecordPrefixDependsOnTheRegime) {
  struct Case {
    bool windowed;
    std::string first_record;
  };
  // The regime chooses the prefix: the console regime puts prompt_text before the first recorded
  // line, and the windowed one puts record_prefix there. The prefix used is cleared, so only the
  // first record carries it, and the other prefix is left as set.
  const Case cases[] = {{false, "(1,2)a.\n"}, {true, "[click]a.\n"}};
  for (const Case& c : cases) {
    TestInterp t;
    Interp& I = t.I;
    I.reader.windowed_input = c.windowed;
    I.reader.prompt_text = "(1,2)";
    I.reader.record_prefix = "[click]";
    open_program(t, "a.\nb.\n");
    skip_layout(I, 0);
    use_up_line(I);
    skip_layout(I, 0);
    EXPECT_EQ(recorded(t), (std::vector<std::string>{c.first_record, "b.\n"}));
    EXPECT_EQ(I.reader.prompt_text, c.windowed ? "(1,2)" : "");
    EXPECT_EQ(I.reader.record_prefix, c.windowed ? "" : "[click]");
  }
}

// --- End of input and nested sources -----------------------------------------

TEST(CharInput, TheEndOfTheLastFileRaisesEndOfInput) {
  TestInterp t;
  Interp& I = t.I;
  open_program(t, "foo.\n");
  skip_layout(I, 0);
  use_up_line(I);
  EXPECT_FALSE(I.driver.end_of_input);
  skip_layout(I, 0);
  // At the end of the last file, end_of_input is raised while the reader still holds "foo.\n" with
  // its position on the line end.
  EXPECT_TRUE(I.driver.end_of_input);
  EXPECT_FALSE(I.reader.end_of_file);
  EXPECT_STREQ(I.reader.line, "foo.\n");
  EXPECT_EQ(*I.reader.pos, '\n');
  // The failed fetch does not move the counter past 2.
  EXPECT_EQ(I.reader.line_counter, 2);
}

TEST(CharInput, AnEmptyFileEndsTheInputAtOnce) {
  TestInterp t;
  open_program(t, "");
  skip_layout(t.I, 1);
  EXPECT_TRUE(t.I.driver.end_of_input);
  // Nothing was fetched, so the counter stays 1, and nothing is recorded or echoed.
  EXPECT_EQ(t.I.reader.line_counter, 1);
  EXPECT_TRUE(recorded(t).empty());
  EXPECT_EQ(t.console(), "");
}

TEST(CharInput, APendingSourceIsPushedAtTheNextSkipAndTheOuterFileResumes) {
  TestInterp t;
  Interp& I = t.I;
  // Gives the workspace its first heap block, so heap_top can be compared before and after the
  // push.
  obtain_first_block(I);
  open_program(t, "outer1.\nouter2.\n");
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "outer1.");

  I.reader.pending_source = std::make_unique<InputFile>("inner.kvl", "inner1.\ninner2.\n");
  std::byte* const top = I.ws.heap_top;
  // The pending source is pushed at this skip and the outer file is saved on source_stack. The
  // position stays on the unused rest of "outer1.".
  skip_layout(I, 0);
  // The rest of the current line is still read first.
  EXPECT_EQ(at_position(I), "outer1.");
  ASSERT_TRUE(I.reader.current);
  EXPECT_EQ(I.reader.current->name(), "inner.kvl");
  EXPECT_EQ(I.reader.pending_source, nullptr);
  ASSERT_EQ(I.reader.source_stack.size(), 1u);
  EXPECT_EQ(I.reader.source_stack.back()->name(), "test.kvl");
  EXPECT_EQ(I.ws.heap_top, top);  // the source stack does not live in the heap

  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "inner1.");
  // Fetching "inner1." carries the counter on from 2 to 3; it does not start again for the inner
  // file.
  EXPECT_EQ(I.reader.line_counter, 3);
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "inner2.");
  use_up_line(I);
  skip_layout(I, 0);
  // The outer file counts from 1 again; fetching its next line makes that 2.
  EXPECT_EQ(at_position(I), "outer2.");
  EXPECT_EQ(I.reader.line_counter, 2);
  EXPECT_FALSE(I.driver.end_of_input);
  EXPECT_EQ(I.reader.current->name(), "test.kvl");
  EXPECT_TRUE(I.reader.source_stack.empty());
  EXPECT_EQ(t.console(), "| outer1.\n| inner1.\n| inner2.\n| outer2.\n");

  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_TRUE(I.driver.end_of_input);
}

// After "load." the counter is 2, and the three inner lines make it 5. The outer file then has
// nothing left, so the input ends with the counter set back to 1 and the stack empty.
TEST(CharInput, AnOuterFileWithNoLineLeftEndsTheInputWithTheCounterAtOne) {
  TestInterp t;
  Interp& I = t.I;
  open_program(t, "load.\n");
  skip_layout(I, 0);
  use_up_line(I);
  I.reader.pending_source = std::make_unique<InputFile>("inner.kvl", "a.\nb.\nc.\n");
  for (int k = 0; k < 3; ++k) {
    skip_layout(I, 0);
    use_up_line(I);
  }
  EXPECT_EQ(I.reader.line_counter, 5);
  skip_layout(I, 0);
  EXPECT_TRUE(I.driver.end_of_input);
  EXPECT_EQ(I.reader.line_counter, 1);
  EXPECT_TRUE(I.reader.source_stack.empty());
}

// With no current file, the console is the outer source. It is not saved on the stack, so when the
// loaded file ends the input ends, and the typed line is neither read nor prompted for.
TEST(CharInput, AFileLoadedFromTheConsoleEndsTheInputWhenItEnds) {
  TestInterp t;
  Interp& I = t.I;
  t.front_end.typed = {"typed."};
  I.reader.pending_source = std::make_unique<InputFile>("loaded.kvl", "a.\n");
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "a.");
  EXPECT_TRUE(I.reader.source_stack.empty());  // the console is not saved
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_TRUE(I.driver.end_of_input);
  EXPECT_EQ(t.front_end.typed.size(), 1u);
  EXPECT_EQ(t.front_end.errors, "");
}

// --- The console line source ----------------------------------------------

TEST(ConsoleInput, TypedLinesComeFromTheFrontEndAfterAPromptOnTheErrorStream) {
  TestInterp t;
  Interp& I = t.I;
  // The empty and blank-only typed lines are skipped, each after its own prompt, so three prompts
  // come before "  foo." is taken.
  t.front_end.typed = {"", "   ", "  foo.", "bar.", "spare."};
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "foo.");
  EXPECT_STREQ(I.reader.line, "  foo.\n");
  EXPECT_EQ(t.front_end.errors, "| | | ");
  // Three lines fetched, so the counter is 4.
  EXPECT_EQ(I.reader.line_counter, 4);
  EXPECT_EQ(recorded(t), (std::vector<std::string>{"\n", "   \n", "  foo.\n"}));
  EXPECT_EQ(t.console(), "");  // typed lines are not echoed in this regime
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "bar.");
  // One more prompt comes for "bar.", and "spare." is still waiting.
  EXPECT_EQ(t.front_end.errors, "| | | | ");
  EXPECT_EQ(t.front_end.typed.size(), 1u);
}

TEST(ConsoleInput, TypeAheadTextProvidesOnlyItsFirstLine) {
  TestInterp t;
  Interp& I = t.I;
  // Only "first." is used from the type-ahead text; "second." is dropped with it, and the typed
  // lines are left untouched.
  I.session.type_ahead.set("first.\nsecond.\n");
  t.front_end.typed = {"typed.", "spare."};
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "first.");
  EXPECT_EQ(t.front_end.errors, "| ");
  EXPECT_FALSE(I.reader.prompt_flag);
  EXPECT_FALSE(I.session.type_ahead.text().has_value());
  EXPECT_EQ(t.front_end.typed.size(), 2u);
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(at_position(I), "typed.");
  // The type-ahead lowered the prompt flag, so "typed." is taken with no prompt and the error
  // stream still shows the one prompt.
  EXPECT_EQ(t.front_end.errors, "| ");  // the prompt flag stays lowered
  EXPECT_EQ(recorded(t), (std::vector<std::string>{"first.\n", "typed.\n"}));
}

TEST(ConsoleInput, AnOverLongTypedLineIsSplitWithoutLoss) {
  struct Case {
    std::string typed;
    std::vector<std::string> pieces;
  };
  const std::string long_line = varied(600);
  const std::string x256(256, 'x');
  // 600 bytes give 257, 257 and 86. In the second case a lead byte in column 257 moves to the next
  // piece, so the first piece holds only the 256 x bytes.
  const Case cases[] = {
      {long_line, {long_line.substr(0, 257), long_line.substr(257, 257), long_line.substr(514)}},
      {x256 + "\x82\xa0yz", {x256, "\x82\xa0yz"}},
  };
  for (const Case& c : cases) {
    TestInterp t;
    Interp& I = t.I;
    // "spare." follows "after.", so input is still left once "after." has been read.
    t.front_end.typed = {c.typed, "after.", "spare."};
    std::vector<std::string> pieces;
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      skip_layout(I, 0);
      pieces.push_back(at_position(I));
      use_up_line(I);
    }
    EXPECT_EQ(pieces, c.pieces);
    // All pieces of one typed line come after a single prompt.
    EXPECT_EQ(t.front_end.errors, "| ");  // one prompt for one typed line
    skip_layout(I, 0);
    EXPECT_EQ(at_position(I), "after.");
    EXPECT_EQ(t.front_end.errors, "| | ");
  }
}

TEST(ConsoleInput, TheRecordedTypedLineCarriesThePromptText) {
  TestInterp t;
  Interp& I = t.I;
  I.reader.prompt_text = "(10,20)";
  t.front_end.typed = {"p.", "q.", "spare."};
  // prompt_text goes before the first recorded typed line and is then cleared, so "q." is recorded
  // bare.
  skip_layout(I, 0);
  EXPECT_EQ(I.reader.prompt_text, "");
  use_up_line(I);
  skip_layout(I, 0);
  EXPECT_EQ(recorded(t), (std::vector<std::string>{"(10,20)p.\n", "q.\n"}));
}

}  // namespace
}  // namespace kvl

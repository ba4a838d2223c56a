// conprint: when pending text becomes a console line, the pending limit, and
// the marking of error reports.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/conprint.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

std::vector<std::string> lines(const TestInterp& t) {
  std::vector<std::string> all;
  for (const ConsoleLine* l = t.session.console_lines.first(); l; l = LineList::next(*l)) all.push_back(l->text);
  return all;
}

TEST(Conprint, LineFeedCarriageReturnAndBellEachFinishALine) {
  struct Case {
    std::vector<const char*> pieces;
    std::vector<std::string> finished;
    std::string pending;
  };
  const Case cases[] = {
      {{"abc"}, {}, "abc"},
      {{"? ", "yes.\n"}, {"? yes.\n"}, ""},
      {{"a\nb"}, {"a\nb"}, ""},
      {{"x\a"}, {"x\a"}, ""},
      {{"r\r", "s"}, {"r\r"}, "s"},
      {{"1\n", "2\n"}, {"1\n", "2\n"}, ""},
  };
  for (const Case& c : cases) {
    TestInterp t;
    for (const char* piece : c.pieces) conprint(t.I, "%s", piece);
    EXPECT_EQ(lines(t), c.finished);
    EXPECT_EQ(std::string(t.I.console.pending), c.pending);
    EXPECT_EQ(t.session.outputLineCount.load(), static_cast<int>(c.finished.size()));
    EXPECT_EQ(t.front_end.finished_lines, static_cast<int>(c.finished.size()));
  }
}

TEST(Conprint, FormatsArguments) {
  TestInterp t;
  conprint(t.I, "  %s = %d\n", "X", -7);
  EXPECT_EQ(t.console(), "  X = -7\n");
}

// Text longer than the pending buffer continues on the next console line:
// no byte is lost, and a double-byte character is never split.
TEST(Conprint, OverlongTextContinuesOnTheNextLine) {
  constexpr std::size_t FULL = PENDING_TEXT_SIZE - 2;  // text bytes of a continued line
  struct Case {
    std::string text;
    std::vector<std::string> finished;
    std::string pending;
  };
  const std::string dbcs = "\x93\xfa\x96\x7b";  // two double-byte characters
  const Case cases[] = {
      {std::string(3000, 'x'),
       {std::string(FULL, 'x') + "\n", std::string(FULL, 'x') + "\n"},
       std::string(3000 - 2 * FULL, 'x')},
      {std::string(2000, 'y') + "\n", {std::string(FULL, 'y') + "\n", std::string(2000 - FULL, 'y') + "\n"}, ""},
      {std::string(FULL - 1, 'z') + dbcs, {std::string(FULL - 1, 'z') + "\n"}, dbcs},
  };
  for (const Case& c : cases) {
    TestInterp t;
    conprint(t.I, "%s", c.text.c_str());
    EXPECT_EQ(lines(t), c.finished) << c.text.size();
    EXPECT_EQ(std::string(t.I.console.pending, t.I.console.pending_length), c.pending) << c.text.size();
  }
}

// A lone lead byte at the end of a text is no character to keep whole: it
// goes out as it is (it once made conprint finish empty lines forever).
TEST(Conprint, ALoneLeadByteAtTheEndGoesOutAsItIs) {
  TestInterp t;
  conprint(t.I, "%s", "\x93");
  conprint(t.I, "%s", "a\x93");
  EXPECT_TRUE(lines(t).empty());
  EXPECT_EQ(std::string(t.I.console.pending, t.I.console.pending_length), "\x93" "a\x93");
}

TEST(Conprint, AMessageStartsOnALineOfItsOwn) {
  TestInterp t;
  conprint(t.I, "  A = ");
  conprint_message(t.I, "Term nested too deeply.\n");
  conprint_message(t.I, "interrupted.\n");
  EXPECT_EQ(lines(t), (std::vector<std::string>{"  A = \n", "Term nested too deeply.\n", "interrupted.\n"}));
}

TEST(Conprint, TheScrollBarAdjustmentFormatRepaintsAtOnceAndFinishesNothing) {
  TestInterp t;
  conprint(t.I, "<THIS LINE> is for adjustment of scrollBar.");
  EXPECT_EQ(t.front_end.repaints, 1);
  EXPECT_TRUE(lines(t).empty());
}

TEST(Conprint, AnEchoLineIsLinkedWithoutCountingAsOutput) {
  TestInterp t;
  conprint(t.I, "? ");
  append_console_line(t.I, "typed\n");
  EXPECT_EQ(lines(t), std::vector<std::string>{"typed\n"});
  EXPECT_EQ(t.session.outputLineCount.load(), 0);
  EXPECT_EQ(std::string(t.I.console.pending), "? ");
}

}  // namespace
}  // namespace kvl

namespace kvl::test {
namespace {

TEST(Conprint, LinesFinishedInAnErrorReportAreMarkedAndKeepTheirText) {
  TestInterp t;
  conprint(t.I, "before ");
  {
    ErrorReport report(t.I);
    conprint(t.I, "half\n");
    conprint_message(t.I, "interrupted.\n");
  }
  conprint(t.I, "after\n");
  conprint_message(t.I, "Term nested too deeply.\n");
  std::vector<std::pair<std::string, bool>> lines;
  for (const ConsoleLine* line = t.session.console_lines.first(); line; line = LineList::next(*line))
    lines.emplace_back(line->text, line->error);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"before half\n", true}, {"interrupted.\n", true}, {"after\n", false}, {"Term nested too deeply.\n", true}};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace kvl::test

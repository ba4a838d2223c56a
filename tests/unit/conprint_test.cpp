// conprint: when pending text becomes a console line, and the pending limit.
#include <gtest/gtest.h>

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

TEST(Conprint, OverlongPendingTextIsCutButStillFinishesItsLine) {
  TestInterp t;
  const std::string long_text(3000, 'x');
  conprint(t.I, "%s", long_text.c_str());
  EXPECT_EQ(t.I.console.pending_length, PENDING_TEXT_SIZE - 1);
  conprint(t.I, "tail\n");
  ASSERT_EQ(lines(t).size(), 1u);
  const std::string line = lines(t)[0];
  EXPECT_EQ(line.size(), PENDING_TEXT_SIZE - 1);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(t.I.console.pending_length, 0u);
}

TEST(Conprint, OverlongFormatWithLineEndKeepsTheLineEnd) {
  TestInterp t;
  const std::string long_text = std::string(2000, 'y') + "\n";
  conprint(t.I, "%s", long_text.c_str());
  ASSERT_EQ(lines(t).size(), 1u);
  EXPECT_EQ(lines(t)[0].back(), '\n');
}

TEST(Conprint, CutNeverSplitsADoubleByteCharacter) {
  TestInterp t;
  std::string text = std::string(PENDING_TEXT_SIZE - 2, 'z');
  text += "\x93\xfa\x96\x7b";  // two double-byte characters straddling the limit
  conprint(t.I, "%s", text.c_str());
  EXPECT_EQ(t.I.console.pending_length, PENDING_TEXT_SIZE - 2);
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

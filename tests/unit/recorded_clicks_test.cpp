// The click texts "X Y point " that saved sessions hold in front of lines.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "toplevel/recorded_clicks.h"

namespace kvl {
namespace {

TEST(RecordedClicks, ClickTextsAtTheStartOfALine) {
  using Places = std::vector<std::pair<int, int>>;
  struct Case {
    const char* line;
    Places places;
    const char* rest;
  };
  // Pairs of integers, each optionally negative, followed by "point" and then a blank or the line
  // end, are taken repeatedly from the line start. A leading "+", a number too large, a word
  // running on past "point", no blank before "point", a single number, or a line break in between
  // leaves the whole line untaken.
  const Case cases[] = {
      {"360 246 point ?- triad(d, Chord).\n", {{360, 246}}, "?- triad(d, Chord).\n"},
      {"360 246 point \n", {{360, 246}}, "\n"},
      {"360 246 point\n", {{360, 246}}, "\n"},
      {"1 2 point 3 4 point up ?\n", {{1, 2}, {3, 4}}, "up ?\n"},
      {"-5 -7 point x.\n", {{-5, -7}}, "x.\n"},
      {"1 \t 2\tpoint\tx.\n", {{1, 2}}, "x.\n"},
      {"1 2 point 3 4 points x.\n", {{1, 2}}, "3 4 points x.\n"},
      {"1 2 pointer x.\n", {}, "1 2 pointer x.\n"},
      {"1 2 point(x).\n", {}, "1 2 point(x).\n"},
      {"1 2point x.\n", {}, "1 2point x.\n"},
      {"1 point x.\n", {}, "1 point x.\n"},
      {"+1 2 point x.\n", {}, "+1 2 point x.\n"},
      {"99999999999 2 point x.\n", {}, "99999999999 2 point x.\n"},
      {"a 1 2 point x.\n", {}, "a 1 2 point x.\n"},
      {"1 2\n point x.\n", {}, "1 2\n point x.\n"},
  };
  for (const Case& c : cases) {
    // read_click_texts takes a writable buffer, and `end` points into it, so the line is copied
    // first.
    std::string line = c.line;
    const ClickTexts clicks = read_click_texts(line.data());
    EXPECT_EQ(clicks.places, c.places) << c.line;
    EXPECT_STREQ(clicks.end, c.rest) << c.line;
  }
}

}  // namespace
}  // namespace kvl

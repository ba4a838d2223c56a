// The Wizard's generated lines.
#include <gtest/gtest.h>

#include "app/wizard_code.h"
#include "toplevel/session.h"

namespace kvl {
namespace {

// Collects each recorded line's text in order, trailing line feed included, so tests can compare
// generated lines by index.
std::vector<std::string> recorded(const Session& session) {
  std::vector<std::string> lines;
  for (const ConsoleLine* l = session.recorded_input.first(); l; l = LineList::next(*l)) lines.push_back(l->text);
  return lines;
}

// One generation appends exactly 40 recorded lines. Only some of them carry the name. The dashed
// guide lines and the blank lines are fixed text.
TEST(WizardCode, FortyLinesWithTheNameFilledIn) {
  Session session;
  generate_wizard_code(session, "walk");
  const std::vector<std::string> lines = recorded(session);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "walk(X) :-\n");
  EXPECT_EQ(lines[1], "\twalkTick(Tick),\n");
  EXPECT_EQ(lines[2], "\twalkBody(X, [], GLLast, Tick, yet, Flag),\n");
  EXPECT_EQ(lines[16], "walkBody(X, GL, [walk|GL], GL, yet, F) :-\n");
  EXPECT_EQ(lines[17], "         -----------action--------\n");
  for (int blank : {15, 29, 33, 36, 39}) EXPECT_EQ(lines[static_cast<std::size_t>(blank)], "\n");
  EXPECT_EQ(lines[38], "         ----------about X Terminating Condition---\n");
}

// A second generation appends after the first, so its first line lands at index 40. The "%d" name
// shows the name is inserted as plain text, not as a format.
TEST(WizardCode, AnEmptyNameAndTwoGenerations) {
  Session session;
  generate_wizard_code(session, "");
  generate_wizard_code(session, "%d");
  const std::vector<std::string> lines = recorded(session);
  ASSERT_EQ(lines.size(), 80u);
  EXPECT_EQ(lines[0], "(X) :-\n");
  EXPECT_EQ(lines[40], "%d(X) :-\n");
}

// A 300-character name comes out as its first 255 characters.
TEST(WizardCode, TheNameIsCutAt255Characters) {
  Session session;
  generate_wizard_code(session, std::string(300, 'n'));
  EXPECT_EQ(recorded(session)[0], std::string(255, 'n') + "(X) :-\n");
}

}  // namespace
}  // namespace kvl

// A session of the tour in the window, saved with File > Save and run again
// by the terminal front end: the saved lines hold each click as "X Y point "
// in front of the line typed after it, and the terminal gives the answers
// the window gave.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "tests/gui/window_fixture.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/window_front_end.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The console lines that answer: neither the echo of a program line ("| ...")
// nor one of the typed lines' echoes listed.
std::vector<std::string> answers(const std::string& console, const std::vector<std::string>& echoes) {
  std::vector<std::string> kept;
  for (const std::string& line : linesOf(console))
    if (line.rfind("| ", 0) != 0 && line != "|" && std::find(echoes.begin(), echoes.end(), line) == echoes.end())
      kept.push_back(line);
  return kept;
}

class ReplayTest : public WindowTest {
 protected:
  // A click on the tour's key whose region has its top-left corner at (x, 246),
  // a little inside it, with the pane scrolled back to its top.
  void clickKey(int x) {
    view()->horizontalScrollBar()->setValue(0);
    view()->verticalScrollBar()->setValue(0);
    const QPoint scroll = view()->scrollPosition();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(x + 13, 246 + 27) - scroll);
    ASSERT_TRUE(settle());
  }
};

TEST_F(ReplayTest, TheTerminalRepeatsASavedTourSession) {
  ASSERT_TRUE(doc()->openFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../examples/Reza.kvl")));
  ASSERT_TRUE(settle());
  const int programLines = doc()->session().recorded_input.size();
  const std::size_t sessionStart = console().size();

  clickKey(360);
  type("up ?");
  clickKey(260);
  type("?- triad(d, Chord).");
  clickKey(210);
  clickKey(310);
  type("?- up(N, e).");
  type("!1");
  clickKey(410);
  type("backwards([c, d]).");
  type("!0");
  type("?- place(I).");
  type("e up up ?");

  const QString saved = m_dir.filePath(QStringLiteral("session.kvl"));
  ASSERT_TRUE(doc()->saveFile(saved));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<std::string> savedLines = linesOf(file.readAll().toStdString());
  const std::vector<std::string> typed(savedLines.begin() + programLines, savedLines.end() - 1);
  EXPECT_EQ(typed, (std::vector<std::string>{"360 246 point up ?", "260 246 point ?- triad(d, Chord).",
                                             "210 246 point 310 246 point ?- up(N, e).", "!1",
                                             "410 246 point backwards([c, d]).", "!0", "?- place(I).",
                                             "e up up ?"}));

  const std::vector<std::string> window = answers(console().substr(sessionStart), typed);
  EXPECT_EQ(window, (std::vector<std::string>{"You played f.", "g", "You played d.", "  Chord = [d, f, a]", "yes.",
                                              "You played c.", "You played e.", "  N = f", "yes.",
                                              " *** FUNCTIONAL MODE ***", "You played g.", "[d, c]",
                                              " *** LOGICAL MODE ***", "  I = 5", "yes.", "g"}));

  QProcess terminal;
  terminal.setWorkingDirectory(m_dir.path());
  terminal.start(QStringLiteral(KORVALEN_PATH), {saved});
  terminal.closeWriteChannel();
  ASSERT_TRUE(terminal.waitForFinished(30000));
  EXPECT_EQ(terminal.exitCode(), 0);
  const std::string replayed = terminal.readAllStandardOutput().toStdString();
  EXPECT_EQ(answers(replayed, {}), answers(console(), typed)) << replayed;
}

}  // namespace

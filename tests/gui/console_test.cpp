// The console as people use it every minute: editing the typed line, the
// history of lines, selecting and copying console text, pasting lines, Ctrl+C
// and View > Clear, driven offscreen with QTest keys, mouse and clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>
#include <QStatusBar>

#include <cstdio>
#include <string>
#include <vector>

#include "app/input_history.h"
#include "app/window_settings.h"
#include "reader/text_encoding.h"
#include "tests/gui/window_fixture.h"

namespace {

class ConsoleTest : public WindowTest {
 protected:
  // Loads the program the tests use: p(1) and q(2) give the answers checked below, id(X, X)
  // unifies its two arguments, and busy keeps a query running for the interrupt and paste tests.
  void SetUp() override {
    WindowTest::SetUp();
    // busy/0 runs for minutes without growing: backtracking over ten digits eight deep.
    open("p(1).\nq(2).\nid(X, X).\nd(0). d(1). d(2). d(3). d(4). d(5). d(6). d(7). d(8). d(9).\n"
         "busy :- d(A), d(B), d(C), d(D), d(E), d(F), d(G), d(H), fail.\n");
  }

  // The typed line with the caret shown as "|".
  std::string lineWithCaret() const {
    // inputCaret indexes the byte string that inputLine returns, so "abc" with the caret after "a"
    // gives "a|bc".
    std::string text = view()->inputLine();
    text.insert(view()->inputCaret(), "|");
    return text;
  }

  static std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    // The search resumes one past each hit, so overlapping matches count: count("aaa", "aa") is 2.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  const char* text = nullptr;  // typed instead of a key, when set
};

TEST_F(ConsoleTest, EditingKeysWorkAnywhereInTheLine) {
  // Ctrl+Left moves to the start of the previous word. In "?- p(X, Y)", starting from the end, it
  // lands before "Y", so Ctrl+K then cuts "Y)" and leaves "?- p(X, |".
  const Key ctrl_left{Qt::Key_Left, Qt::ControlModifier};
  const struct {
    const char* name;
    std::vector<Key> keys;
    const char* expected;
  } cases[] = {
      {"insert in the middle", {{Qt::Key_A, {}, "abc"}, {Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_A, {}, "X"}}, "aX|bc"},
      {"backspace in the middle", {{Qt::Key_A, {}, "abc"}, {Qt::Key_Left}, {Qt::Key_Backspace}}, "a|c"},
      {"delete at the start", {{Qt::Key_A, {}, "abc"}, {Qt::Key_Home}, {Qt::Key_Delete}}, "|bc"},
      {"ctrl+a and ctrl+e", {{Qt::Key_A, {}, "abc"}, {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_A, {}, "X"},
                             {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_A, {}, "Y"}}, "XabcY|"},
      {"word left, kill, yank", {{Qt::Key_A, {}, "?- p(X, Y)"}, ctrl_left, {Qt::Key_K, Qt::ControlModifier}}, "?- p(X, |"},
      {"kill to start and yank back", {{Qt::Key_A, {}, "abc def"}, ctrl_left, {Qt::Key_U, Qt::ControlModifier},
                                       {Qt::Key_End}, {Qt::Key_Y, Qt::ControlModifier}}, "defabc |"},
      {"word right", {{Qt::Key_A, {}, "ab cd ef"}, {Qt::Key_Home}, {Qt::Key_Right, Qt::ControlModifier},
                      {Qt::Key_Right, Qt::ControlModifier}}, "ab cd| ef"},
  };
  // In "kill to start and yank back", Ctrl+U from before "def" removes "abc " and leaves the caret
  // at 0. End then moves past "def", and Ctrl+Y puts "abc " back there, giving "defabc |".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Key& key : c.keys) {
      if (key.text) QTest::keyClicks(view(), QString::fromLatin1(key.text));
      else QTest::keyClick(view(), key.key, key.modifiers);
    }
    EXPECT_EQ(lineWithCaret(), c.expected);
    // Ctrl+U then Ctrl+K clears the text on both sides of the caret, wherever the case left it, so
    // the next case starts from an empty line.
    QTest::keyClick(view(), Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_K, Qt::ControlModifier);
  }
}

// inputLine holds code page 932 bytes, so it is converted to UTF-8 for the comparison. After "日本"
// is committed, one Left steps over the whole of "本". Then "a" goes between the two, Left puts the
// caret before "a", and Backspace removes all of "日".
TEST_F(ConsoleTest, DoubleByteCharactersMoveAndDeleteWhole) {
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(view(), &commit);
  QTest::keyClick(view(), Qt::Key_Left);
  QTest::keyClicks(view(), QStringLiteral("a"));
  EXPECT_EQ(kvl::cp932_to_utf8(view()->inputLine()), "日a本");
  QTest::keyClick(view(), Qt::Key_Left);
  QTest::keyClick(view(), Qt::Key_Backspace);
  EXPECT_EQ(kvl::cp932_to_utf8(view()->inputLine()), "a本");
  QInputMethodEvent more;
  more.setCommitString(QStringLiteral("語"));
  QApplication::sendEvent(view(), &more);
  EXPECT_EQ(kvl::cp932_to_utf8(view()->inputLine()), "語a本") << "input-method text goes in at the caret";
}

TEST_F(ConsoleTest, AnEditedLineReachesTheInterpreterAsEdited) {
  QTest::keyClicks(view(), QStringLiteral("?- p(Z)."));
  // Two Lefts from the end of "?- p(Z)." put the caret after "Z", so Backspace removes it and X
  // takes its place. The echo and the answer show that the edited line was what got sent.
  for (int i = 0; i < 2; ++i) QTest::keyClick(view(), Qt::Key_Left);
  QTest::keyClick(view(), Qt::Key_Backspace);
  QTest::keyClicks(view(), QStringLiteral("X"));
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(settle());
  EXPECT_NE(console().find("?- p(X).\n  X = 1\nyes.\n"), std::string::npos) << console();
}

TEST_F(ConsoleTest, UpAndDownWalkTheHistoryAndAPrefixSearchesIt) {
  type("?- p(X).");
  type("?- q(Y).");
  type("?- q(Y).");
  QTest::keyClick(view(), Qt::Key_Up);
  EXPECT_EQ(view()->inputLine(), "?- q(Y).");
  QTest::keyClick(view(), Qt::Key_Up);
  EXPECT_EQ(view()->inputLine(), "?- p(X).") << "a line entered twice in a row is kept once";
  QTest::keyClick(view(), Qt::Key_Down);
  EXPECT_EQ(view()->inputLine(), "?- q(Y).");
  QTest::keyClick(view(), Qt::Key_Down);
  EXPECT_EQ(view()->inputLine(), "") << "past the newest line, what was typed comes back";
  // With "?- p" typed, Up skips the entries that do not start with it and fetches "?- p(X).".
  // Running that again makes "X = 1" appear a second time.
  QTest::keyClicks(view(), QStringLiteral("?- p"));
  QTest::keyClick(view(), Qt::Key_Up);
  EXPECT_EQ(view()->inputLine(), "?- p(X).");
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(settle());
  EXPECT_EQ(count(console(), "X = 1\n"), 2u);
}

TEST(InputHistoryTest, SurvivesARestartKeepsTheLastThousandAndReadsUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state/quenbel/history"));
  QDir().mkpath(dir.filePath(QStringLiteral("state/quenbel")));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1005 lines are written. Loading keeps only the newest MAX_LINES, and the front being p(5)
    // shows that this limit is 1000.
    for (int i = 0; i < 1005; ++i) file.write(QStringLiteral("?- p(%1).\n").arg(i).toUtf8());
  }
  {
    InputHistory history(path);
    ASSERT_EQ(history.lines().size(), InputHistory::MAX_LINES);
    EXPECT_EQ(history.lines().front(), "?- p(5).");
    // add takes code page 932 bytes. Adding past the limit drops the oldest line, so after
    // reopening, the front is p(6) and the new line is last, stored in the file as UTF-8.
    history.add(kvl::utf8_to_cp932("?- id(X, \"日本\")."));
  }
  InputHistory again(path);
  ASSERT_EQ(again.lines().size(), InputHistory::MAX_LINES);
  EXPECT_EQ(again.lines().front(), "?- p(6).");
  EXPECT_EQ(kvl::cp932_to_utf8(again.lines().back()), "?- id(X, \"日本\").");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("?- id(X, \"日本\").\n")) << "the file is UTF-8";
}

TEST_F(ConsoleTest, ShiftDragSelectsConsoleTextAndCtrlCCopiesIt) {
  for (const char* line : {"first row of text\n", "second row\n"}) doc()->session().console_lines.append(line);
  view()->refresh();
  view()->verticalScrollBar()->setValue(0);
  const int rows = doc()->session().console_lines.size();
  const int pitch = view()->rowPitch();
  const QFontMetrics metrics(view()->consoleFont());
  const int scrollY = view()->verticalScrollBar()->value();
  // These coordinates take text to start 3 pixels from the left, with rows rowPitch apart. The +1
  // lands inside the next character, the +5 lands inside the row, and the scroll offset is
  // subtracted. The two appended lines are the last two rows.
  const QPoint from(3 + metrics.horizontalAdvance(QStringLiteral("first ")) + 1, pitch * (rows - 2) + 5 - scrollY);
  const QPoint to(3 + metrics.horizontalAdvance(QStringLiteral("second")) + 1, pitch * (rows - 1) + 5 - scrollY);
  QWidget* pane = view()->viewport();
  QTest::mousePress(pane, Qt::LeftButton, Qt::ShiftModifier, from);
  QTest::mouseMove(pane, to);
  QTest::mouseRelease(pane, Qt::LeftButton, Qt::ShiftModifier, to);
  ASSERT_TRUE(view()->hasSelection());
  EXPECT_EQ(view()->selectedText(), QStringLiteral("row of text\nsecond"));
  // Clearing first means the check below can only pass if Ctrl+C copied the selection.
  QApplication::clipboard()->clear();
  QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("row of text\nsecond"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(console().find("interrupted."), std::string::npos) << "Ctrl+C with a selection only copies";
}

TEST_F(ConsoleTest, CtrlCWithoutASelectionInterruptsTheQuery) {
  QTest::keyClicks(view(), QStringLiteral("?- busy."));
  QTest::keyClick(view(), Qt::Key_Return);
  QTest::qWait(100);
  // The short wait lets busy start, and a channel that is not idle confirms that Ctrl+C arrives
  // while the query is still running.
  ASSERT_FALSE(doc()->run()->channel().idle());
  QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(settle());
  EXPECT_NE(console().rfind("interrupted.\n"), std::string::npos) << console();
}

TEST_F(ConsoleTest, APastedTextIsEnteredLineByLineInOrderWhileAQueryRuns) {
  QTest::keyClicks(view(), QStringLiteral("?- busy."));
  QTest::keyClick(view(), Qt::Key_Return);
  QTest::qWait(50);
  QString text;
  // These 200 complete lines queue as waiting lines behind the running busy query.
  for (int i = 0; i < 200; ++i) text += QStringLiteral("?- id(%1, X).\n").arg(i);
  QApplication::clipboard()->setText(text + QStringLiteral("?- q("));
  QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view()->waitingLines().size(), 200u);
  EXPECT_EQ(view()->inputLine(), "?- q(") << "the text after the last line end stays typed";
  // Escape interrupts busy, and the queued lines then run one by one; the wait allows up to 20
  // seconds for all of them.
  QTest::keyClick(view(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([this] { return view()->waitingLines().empty() && doc()->run()->channel().idle(); }, 20000));
  std::size_t at = console().find("interrupted.\n");
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i < 200; ++i) {
    const std::string answer = "?- id(" + std::to_string(i) + ", X).\n  X = " + std::to_string(i) + "\nyes.\n";
    // Each search starts where the previous answer was found, after the interrupt message, so the
    // answers must appear in pasted order.
    at = console().find(answer, at);
    ASSERT_NE(at, std::string::npos) << "line " << i;
  }
}

TEST_F(ConsoleTest, ClearEmptiesTheViewButKeepsWhatWasRecorded) {
  type("?- p(X).");
  const int recorded = doc()->session().recorded_input.size();
  const std::string before = console();
  // Ctrl+L clears only the view: the console text and the recorded input stay as they were, and
  // later rows are painted from the top.
  QTest::keyClick(view(), Qt::Key_L, Qt::ControlModifier);
  QImage image = paint();
  EXPECT_FALSE(hasInk(image, QRect(70, 40, 600, 300))) << "no rows below the logo";
  EXPECT_EQ(console(), before);
  EXPECT_EQ(doc()->session().recorded_input.size(), recorded);
  type("?- q(Y).");
  image = paint();
  EXPECT_TRUE(hasInk(image, QRect(3, 0, 200, 3 * view()->rowPitch()))) << "new rows start at the top";
}

}  // namespace

namespace {

QAction* actionNamed(QWidget* frame, const QString& text) {
  // Matches the full label, mnemonic ampersand included, and returns the first matching action
  // among all of the frame's children, or null if there is none.
  for (QAction* action : frame->findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

TEST_F(ConsoleTest, EditMenuCopyAndPasteAreEnabledWhenTheyCanAct) {
  QAction* copy = actionNamed(m_frame.get(), QStringLiteral("ｺﾋﾟｰ(&C)"));
  QAction* paste = actionNamed(m_frame.get(), QStringLiteral("貼り付け(&P)"));
  ASSERT_TRUE(copy && paste);
  EXPECT_FALSE(actionNamed(m_frame.get(), QStringLiteral("元に戻す(&U)"))->isEnabled());
  EXPECT_FALSE(actionNamed(m_frame.get(), QStringLiteral("切り取り(&T)"))->isEnabled());
  EXPECT_FALSE(copy->isEnabled()) << "nothing selected";
  const int pitch = view()->rowPitch();
  const int top = view()->verticalScrollBar()->value();
  const int row = doc()->session().console_lines.size() - 1;
  // A Shift-drag along the last console row, from x 4 to 200, selects part of that row so that
  // Copy has something to act on.
  QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, pitch * row + 5 - top));
  QTest::mouseMove(view()->viewport(), QPoint(200, pitch * row + 5 - top));
  QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, pitch * row + 5 - top));
  EXPECT_TRUE(copy->isEnabled());
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), view()->selectedText());
  EXPECT_TRUE(paste->isEnabled());
  QApplication::clipboard()->setText(QStringLiteral("?- q(Y)."));
  // Triggering Paste with one line on the clipboard leaves exactly that text in the input line.
  paste->trigger();
  EXPECT_EQ(view()->inputLine(), "?- q(Y).");
}

TEST_F(ConsoleTest, WhileAQueryRunsTheStatusBarSaysSoAndHowToInterrupt) {
  QTest::keyClicks(view(), QStringLiteral("?- busy."));
  QTest::keyClick(view(), Qt::Key_Return);
  // The message appears once busy has started, so the test waits for it instead of checking at
  // once. Escape then interrupts the query, and the message must clear.
  ASSERT_TRUE(waitUntil([this] { return m_frame->statusBar()->currentMessage().contains(QStringLiteral("実行中")); }, 3000));
  EXPECT_TRUE(m_frame->statusBar()->currentMessage().contains(QStringLiteral("Ctrl+C")));
  QTest::keyClick(view(), Qt::Key_Escape);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(waitUntil([this] { return m_frame->statusBar()->currentMessage().isEmpty(); }, 2000));
}

}  // namespace

namespace {

TEST_F(ConsoleTest, ZoomScalesTextAndDrawingsAndClicksKeepTheProgramsCoordinates) {
  doc()->session().drawing.append_line(100, 200, 110, 210, 1, 1, false);
  view()->verticalScrollBar()->setValue(0);
  // Ctrl+= zooms one step, from 1.0 to 1.1. zoomActualSize then returns to 1.0, so the wheel step
  // below can be seen on its own.
  QTest::keyClick(view(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view()->zoom(), 1.1);
  view()->zoomActualSize();
  // An angle delta of 120 is one forward notch of a standard wheel, sent here with Ctrl held.
  QWheelEvent wheel(QPointF(10, 10), view()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view()->viewport(), &wheel);
  EXPECT_DOUBLE_EQ(view()->zoom(), 1.1) << "Ctrl+wheel zooms";
  view()->setZoom(2.0);
  view()->verticalScrollBar()->setValue(0);
  view()->horizontalScrollBar()->setValue(0);
  const QImage image = paint();
  // At zoom 2, the line from (100, 200) to (110, 210) starts at (200, 400), and the spot where it
  // would sit unzoomed must be blank.
  EXPECT_TRUE(hasInk(image, QRect(200, 400, 20, 1))) << "the box's top edge, twice as far and as long";
  EXPECT_FALSE(hasInk(image, QRect(101, 201, 8, 8)));
  // Clicks are mapped back through the zoom: (205, 421) halves to 102.5 and 210.5, and the
  // expected "102 210" shows that the fractions are dropped.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(205, 421));
  ASSERT_TRUE(settle());
  type("?");
  EXPECT_NE(console().find("102 210 point?"), std::string::npos) << console().substr(console().size() - 200);
  view()->setZoom(9.0);
  EXPECT_DOUBLE_EQ(view()->zoom(), CQuenbelView::MAX_ZOOM);
}

TEST_F(ConsoleTest, SettingsAreRememberedCheckedAndReset) {
  view()->setZoom(1.5);
  EXPECT_DOUBLE_EQ(window_settings::zoom(), 1.5) << "the zoom is remembered";
  // A non-number, a value that is too large and a negative value must each read back within
  // MIN_ZOOM and MAX_ZOOM.
  for (const QVariant& bad : {QVariant(QStringLiteral("large")), QVariant(99.0), QVariant(-3)}) {
    QSettings().setValue(QStringLiteral("view/zoom"), bad);
    const double zoom = window_settings::zoom();
    EXPECT_GE(zoom, CQuenbelView::MIN_ZOOM);
    EXPECT_LE(zoom, CQuenbelView::MAX_ZOOM);
  }
  // The stored list holds an empty entry, a duplicate and five distinct paths. Reading it back
  // drops the empty and duplicate entries and keeps the first four, so "/e/w.kvl" goes, while the
  // same file name in different folders is kept twice.
  QSettings().setValue(QStringLiteral("recentFileList"), QStringList{QString(), QStringLiteral("/a/x.kvl"),
                                                                       QStringLiteral("/a/x.kvl"), QStringLiteral("/b/x.kvl"),
                                                                       QStringLiteral("/c/y.kvl"), QStringLiteral("/d/z.kvl"),
                                                                       QStringLiteral("/e/w.kvl")});
  EXPECT_EQ(window_settings::recentFiles(),
            (QStringList{QStringLiteral("/a/x.kvl"), QStringLiteral("/b/x.kvl"), QStringLiteral("/c/y.kvl"),
                         QStringLiteral("/d/z.kvl")}));
  // A stored geometry that is an integer, not saved geometry bytes, reads back as empty.
  QSettings().setValue(QStringLiteral("window/geometry"), 42);
  EXPECT_TRUE(window_settings::geometry().isEmpty());
  window_settings::reset();
  EXPECT_DOUBLE_EQ(window_settings::zoom(), 1.0);
  EXPECT_TRUE(window_settings::recentFiles().isEmpty());
}

}  // namespace

namespace {

bool isRed(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

// Rows of the console whose text is painted red.
std::vector<std::string> redRows(CQuenbelView* view, const QImage& image, const kvl::LineList& lines) {
  std::vector<std::string> red;
  const int top = view->verticalScrollBar()->value();
  // row counts console lines from the top of the document. The scroll value turns each row's y
  // into a viewport position before the area is passed through devicePixels.
  int row = 0;
  for (const kvl::ConsoleLine* line = lines.first(); line; line = kvl::LineList::next(*line), ++row) {
    const QRect area = devicePixels(image, QRect(0, view->rowPitch() * row - top, 600, view->charHeight()));
    bool found = false;
    // Only the left 600 pixels of each row are searched, and the search stops at the first red
    // pixel it finds.
    for (int y = area.top(); y <= area.bottom() && !found; ++y)
      for (int x = area.left(); x <= area.right() && !found; ++x) found = isRed(image.pixel(x, y));
    if (found) red.push_back(line->text);
  }
  return red;
}

TEST_F(ConsoleTest, ErrorReportsStandOutInRed) {
  // The missing ")" makes this line an error, reported as the line's text after a ":::::: " prefix
  // plus a caret line. The second line is a correct query for comparison.
  type("?- p(X.");
  type("?- p(X).");
  const QImage image = paint();
  const std::vector<std::string> red = redRows(view(), image, doc()->session().console_lines);
  bool report = false;
  for (const std::string& text : red) report = report || text.rfind(":::::: ?- p(X.", 0) == 0;
  EXPECT_TRUE(report) << "the report of the line is red";
  for (const std::string& text : red) {
    EXPECT_EQ(text.find("X = 1"), std::string::npos) << "an answer is not red";
    EXPECT_EQ(text.find("?- p(X)."), std::string::npos) << "the echo is not red";
  }
  bool caret = false;
  for (const std::string& text : red) caret = caret || text.find('^') != std::string::npos;
  EXPECT_TRUE(caret) << "the caret line is red";
}

}  // namespace

namespace {

// With 100,000 console lines and a selection across all of them, a repaint
// and a key press stay well under what a person notices.
TEST_F(ConsoleTest, RepaintAndTypingStaySmoothWithAHundredThousandLinesSelected) {
  for (int i = 0; i < 100000; ++i) doc()->session().console_lines.append("line " + std::to_string(i) + " of the flood\n");
  view()->refresh();
  view()->verticalScrollBar()->setValue(0);
  QWidget* pane = view()->viewport();
  // Pressing at the top, then scrolling to the bottom before the move and release, stretches the
  // selection from the first line to the last.
  QTest::mousePress(pane, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
  view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
  QTest::mouseMove(pane, QPoint(200, pane->height() - 60));
  QTest::mouseRelease(pane, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, pane->height() - 60));
  ASSERT_TRUE(view()->hasSelection());
  QElapsedTimer timer;
  timer.start();
  pane->repaint();
  const qint64 repaint = timer.nsecsElapsed();
  timer.restart();
  QTest::keyClick(view(), Qt::Key_A);
  pane->repaint();
  const qint64 key = timer.nsecsElapsed();
  std::fprintf(stderr, "repaint %.2f ms, key press with repaint %.2f ms\n", repaint / 1e6, key / 1e6);
  // Both timings are in nanoseconds, so 100,000,000 is 100 ms.
  EXPECT_LT(repaint, 100'000'000);
  EXPECT_LT(key, 100'000'000);
  EXPECT_GT(view()->selectedText().size(), 2'000'000);
}

}  // namespace

namespace {

// A clause going on over several typed lines shows a continuation prompt.
TEST_F(ConsoleTest, AClauseOverSeveralLinesShowsAContinuationPrompt) {
  // Looks for the prompt at the left of the row just after the last console line, where typed
  // input goes, as any pixel with a gray value between 60 and 200.
  const auto promptShown = [this] {
    const QImage image = paint();
    const int top = view()->rowPitch() * doc()->session().console_lines.size() - view()->verticalScrollBar()->value();
    const QRect area = devicePixels(image, QRect(3, top, 20, view()->charHeight()));
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 200 && qGray(image.pixel(x, y)) > 60) return true;
    return false;
  };
  EXPECT_FALSE(promptShown());
  // A head with ":-" and no final full stop is unfinished, so the next typed line continues the
  // same clause.
  type("s(X) :-");
  EXPECT_TRUE(doc()->continuingClause());
  EXPECT_TRUE(promptShown());
  type("p(X).");
  EXPECT_FALSE(doc()->continuingClause());
  // The query answers Y = 1 only if the two typed lines were joined into s(X) :- p(X).
  type("?- s(Y).");
  EXPECT_NE(console().find("  Y = 1\nyes.\n"), std::string::npos) << console();
}

}  // namespace

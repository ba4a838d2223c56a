// The desktop window driven offscreen: the view is painted into an image and
// checked pixel by pixel, keys and clicks go through QTest, and the answers
// are read from the session's console lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "app/grid_editor.h"
#include "app/main_frame.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/window_front_end.h"
#include "tests/gui/window_fixture.h"
#include "graphics/draw_store.h"
#include "graphics/glyphs.h"

namespace {

// Without a file or any output, the first welcome row and the open-a-file rows (140 to 180) carry
// ink while row 100, where "text is available." would stand, stays blank. The bands start at x =
// 140, right of the welcome picture's columns 32 to 131, so the picture's own ink cannot satisfy
// or spoil these checks.
TEST_F(WindowTest, WelcomeScreenAsksForAFile) {
  const QImage image = paint();
  EXPECT_TRUE(hasInk(image, QRect(140, 0, 200, 20))) << "first welcome line";
  EXPECT_TRUE(hasInk(image, QRect(140, 140, 200, 40))) << "open-a-file lines";
  EXPECT_FALSE(hasInk(image, QRect(140, 100, 200, 20))) << "no 'text is available.'";
  // (82, 132) lies inside the picture's rectangle (32, 32, 100 x 200), so a white pixel there
  // would mean the picture was not painted.
  EXPECT_NE(pixelAt(image, 82, 132), qRgb(255, 255, 255)) << "welcome picture";
}

// Console output before any file swaps the open-a-file rows for the single "text is available."
// row at y = 100.
TEST_F(WindowTest, WelcomeScreenSaysTextIsAvailable) {
  doc()->session().console_lines.append("output before any file\n");
  // The view is refreshed by hand because appending to the session's lines alone does not repaint
  // in this test.
  view()->refresh();
  const QImage image = paint();
  EXPECT_TRUE(hasInk(image, QRect(140, 100, 60, 20))) << "'text is available.'";
  EXPECT_FALSE(hasInk(image, QRect(140, 140, 200, 40))) << "no open-a-file lines";
}

// Console row r starts at rowPitch * r in the content and at that minus the vertical scroll value
// in the pane.
TEST_F(WindowTest, ConsoleRowsStandAtTheirPitch) {
  open("p(1).\n");
  // Three wide rows of capitals give ink across the whole checked band from x = 100 to 250.
  for (int i = 0; i < 3; ++i) doc()->session().console_lines.append("XXXXXXXXXXXXXXXXXXXXXXXX\n");
  view()->refresh();
  const QImage image = paint();
  const int pitch = view()->rowPitch();
  const int rows = doc()->session().console_lines.size();
  const int top = view()->verticalScrollBar()->value();
  // Only the last three rows are checked; the ASSERT_GE stops the test if the pane has not
  // followed them down into view.
  for (int row = rows - 3; row < rows; ++row) {
    const int y = pitch * row - top;
    ASSERT_GE(y, 0);
    EXPECT_TRUE(hasInk(image, QRect(100, y, 150, view()->charHeight()))) << "row " << row;
    // The gap check starts one pixel below charHeight and covers the rest of the pitch, pitch -
    // charHeight - 1 pixels, which must be blank between rows.
    EXPECT_FALSE(hasInk(image, QRect(100, y + view()->charHeight() + 1, 150, pitch - view()->charHeight() - 1)))
        << "gap after row " << row;
  }
}

TEST_F(WindowTest, DrawingsReachEveryCornerOfThePane) {
  open("p(1).\n");
  const QSize pane = view()->viewport()->size();
  // Drawing coordinates are content coordinates, so each pane point has the scroll position added
  // before it is stored.
  const QPoint scroll = view()->scrollPosition();
  const std::vector<QPoint> corners = {{200, 200}, {pane.width() - 20, 200}, {200, pane.height() - 20},
                                       {pane.width() - 20, pane.height() - 20}};
  // This large item runs from (100, 100) to 5 pixels short of the pane's far corner, so it covers
  // all four corner boxes and the probe point checked at the end.
  doc()->session().drawing.append_line(scroll.x() + 100, scroll.y() + 100, scroll.x() + pane.width() - 5,
                                       scroll.y() + pane.height() - 5, 0, 2, false);
  for (const QPoint& corner : corners) {
    // Corners sit 20 pixels in from the right and bottom edges, so each 10 x 10 item ends 10
    // pixels inside the pane.
    const QPoint at = corner + scroll;
    doc()->session().drawing.append_line(at.x(), at.y(), at.x() + 10, at.y() + 10, 1, 1, false);
  }
  view()->refresh();
  const QImage image = paint();
  for (const QPoint& corner : corners)
    EXPECT_TRUE(hasInk(image, QRect(corner, QSize(10, 1)))) << "box at " << corner.x() << ", " << corner.y();
  // (width - 25, height - 25) is inside the large item but outside every corner box, so only the
  // large item decides its colour.
  EXPECT_EQ(pixelAt(image, pane.width() - 25, pane.height() - 25), qRgb(255, 255, 255))
      << "a white box blanks all of its area";
}

TEST_F(WindowTest, ADirectoryCannotBeOpenedAsAProgram) {
  QString failure;
  // A directory path makes openFile return false with a message in the out parameter, and no
  // interpreter run is left behind.
  EXPECT_FALSE(doc()->openFile(m_dir.path(), &failure));
  EXPECT_TRUE(failure.contains(QStringLiteral("を開けません"))) << failure.toStdString();
  EXPECT_EQ(doc()->run(), nullptr);
}

// Return both echoes the typed line into the console and hands it to the interpreter; the input
// line is then cleared.
TEST_F(WindowTest, EnterHandsTheTypedLineToTheInterpreter) {
  open("p(1).\n");
  type("?- p(X).");
  EXPECT_NE(console().find("?- p(X).\n"), std::string::npos) << console();
  EXPECT_NE(console().find("X = 1\nyes.\n"), std::string::npos) << console();
  EXPECT_TRUE(view()->inputLine().empty());
}

TEST_F(WindowTest, BackspaceEditsTheInputLine) {
  open("p(1).\n");
  // The trailing x is a typo removed by one Backspace, leaving a query the interpreter can answer.
  QTest::keyClicks(view(), QStringLiteral("?- p(Y)x"));
  QTest::keyClick(view(), Qt::Key_Backspace);
  EXPECT_EQ(view()->inputLine(), "?- p(Y)");
  QTest::keyClicks(view(), QStringLiteral("."));
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(settle());
  EXPECT_NE(console().find("Y = 1"), std::string::npos) << console();
}

// With a type-ahead text queued, the next key press sends its first line as the typed input
// instead of the key itself.
TEST_F(WindowTest, AKeyPressTypesTheQueuedLine) {
  open("p(1).\n");
  doc()->session().type_ahead.set("?- p(X).\nq\n");
  QTest::keyClick(view(), Qt::Key_Z);
  ASSERT_TRUE(settle());
  // Answers are indented by two spaces in the console, as this exact match shows.
  EXPECT_NE(console().find("?- p(X).\n  X = 1\nyes.\n"), std::string::npos) << console();
  EXPECT_TRUE(view()->inputLine().empty()) << "the key itself is dropped";
  // After one line is used, the remaining "q" line is discarded rather than kept for later keys.
  EXPECT_FALSE(doc()->session().type_ahead.text().has_value()) << "the rest is dropped";
}

// The click goes to the program's point clause, and the later "?" line brings "hit" into the
// console.
TEST_F(WindowTest, ClickReachesThePointClause) {
  open("point(hit, X, Y).\n");
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
  ASSERT_TRUE(settle());
  type("?");
  EXPECT_NE(console().find("hit"), std::string::npos) << console();
}

// A quick second press arrives as a double-click event; it is a click all the same.
TEST_F(WindowTest, EveryPressOfAQuickPairIsAClick) {
  open("point(hit, X, Y) :- write(\"hit\\n\").\n");
  QWidget* pane = view()->viewport();
  const QPoint at(200, 300);
  // Each event is sent synchronously and then the interpreter is allowed to settle, so every press
  // is handled before the next one arrives.
  const auto send = [&](QEvent::Type type) {
    QMouseEvent event(type, at, pane->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &event);
    ASSERT_TRUE(settle());
  };
  // Two pairs of press, release, double-click and release give four presses, each expected to
  // write one "hit".
  for (int pair = 0; pair < 2; ++pair) {
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
  }
  const std::string text = console();
  int hits = 0;
  for (std::size_t at_hit = text.find("hit\n"); at_hit != std::string::npos; at_hit = text.find("hit\n", at_hit + 1))
    ++hits;
  EXPECT_EQ(hits, 4) << text;
}

// The grid is placed, painted and committed where it was clicked in the
// content, with the view scrolled; its cells are shown large enough to paint.
TEST_F(WindowTest, GridEditorPlacesPaintsAndCommits) {
  // The commit saves the grid into "b.out" in the current directory.
  const QString previousDirectory = QDir::currentPath();
  // The commit writes "b.out" into the current directory, so the test moves into its own temporary
  // directory and restores the old one at the end.
  QDir::setCurrent(m_dir.path());
  QByteArray program;
  // A hundred clauses make the content taller than the pane, so the scroll to 600 can take effect.
  for (int i = 1; i <= 100; ++i) program += "p(" + QByteArray::number(i) + ").\n";
  open(program);
  view()->verticalScrollBar()->setValue(600);
  // The scroll bar may clamp the requested 600 to its maximum, so the value actually reached is
  // read back.
  const int scrollY = view()->verticalScrollBar()->value();
  ASSERT_GT(scrollY, 0);
  constexpr int CELL = GridEditor::CELL_SIZE;
  const QPoint corner(100, 100);
  // The centre of a cell, e.g. column 2, row 3 lands at corner + (2 * CELL + CELL / 2, 3 * CELL +
  // CELL / 2).
  const auto cell = [&](int column, int row) { return corner + QPoint(column * CELL + CELL / 2, row * CELL + CELL / 2); };
  QWidget* pane = view()->viewport();
  // Holding the right button while the left drags from the corner places the grid editor there.
  QTest::mousePress(pane, Qt::RightButton, {}, corner);
  QTest::mousePress(pane, Qt::LeftButton, {}, corner);
  QTest::mouseMove(pane, corner + QPoint(40, 40));
  QTest::mouseRelease(pane, Qt::LeftButton, {}, corner + QPoint(40, 40));
  QTest::mouseRelease(pane, Qt::RightButton, {}, corner + QPoint(40, 40));
  QImage image = paint();
  EXPECT_EQ(pixelAt(image, cell(0, 0).x(), cell(0, 0).y()), qRgb(0, 255, 255)) << "an untouched grid is cyan";
  // (corner.x, corner.y + 40) is in the grid's first column, and being cyan shows the frame does
  // not cover it.
  EXPECT_EQ(pixelAt(image, corner.x(), corner.y() + 40), qRgb(0, 255, 255)) << "the frame leaves the first column";
  EXPECT_TRUE(hasInk(image, QRect(corner.x() - 1, corner.y() + 40, 1, 1))) << "the frame lies outside";

  QTest::mouseClick(pane, Qt::LeftButton, {}, cell(2, 3));
  // This click lands at column SIDE + 1, outside the cells; the following click then paints (5, 5)
  // blue, the colour it chose.
  QTest::mouseClick(pane, Qt::LeftButton, {}, cell(GridEditor::SIDE + 1, 5));
  QTest::mouseClick(pane, Qt::LeftButton, {}, cell(5, 5));
  image = paint();
  // The probe is the cell's left edge and bottom pixel row, so it checks that the whole cell is
  // filled, not only its centre.
  EXPECT_EQ(pixelAt(image, cell(2, 3).x() - CELL / 2, cell(2, 3).y() + CELL / 2 - 1), qRgb(0, 0, 0))
      << "the whole cell is painted in the first colour";
  EXPECT_EQ(pixelAt(image, cell(3, 3).x(), cell(3, 3).y()), qRgb(0, 255, 255));
  EXPECT_EQ(pixelAt(image, cell(5, 5).x(), cell(5, 5).y()), qRgb(0, 0, 255)) << "blue from the palette";

  const std::size_t itemsBefore = doc()->session().drawing.items().size();
  // Right press, left click and right release at one spot commit the grid instead of placing it
  // again.
  QTest::mousePress(pane, Qt::RightButton, {}, cell(10, 10));
  QTest::mouseClick(pane, Qt::LeftButton, {}, cell(10, 10));
  QTest::mouseRelease(pane, Qt::RightButton, {}, cell(10, 10));
  EXPECT_TRUE(settle());
  const std::vector<kvl::DrawItem> items = doc()->session().drawing.items();
  ASSERT_GT(items.size(), itemsBefore);
  const kvl::DrawItem& block = items.back();
  EXPECT_EQ(block.kind, kvl::DRAW_PIXELS);
  EXPECT_EQ(block.x0, corner.x());
  // The stored y is the pane y plus the scroll value, so the block lands in the content where it
  // was clicked.
  EXPECT_EQ(block.y0, corner.y() + scrollY) << "placed in the content where it was clicked";
  EXPECT_EQ(block.x1, 32);
  EXPECT_EQ(block.y1, 32);
  // Pixels are row-major, 32 per row: cell (2, 3) is index 3 * 32 + 2 = 98 and cell (5, 5) is 165;
  // cell 0 was never painted.
  ASSERT_EQ(block.pixels.size(), 32u * 32u);
  EXPECT_EQ(block.pixels[3 * 32 + 2], 0);
  EXPECT_EQ(block.pixels[5 * 32 + 5], 1);
  EXPECT_EQ(block.pixels[0], 9);
  EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("b.out"))));
  QDir::setCurrent(previousDirectory);
}

TEST_F(WindowTest, PrintingPaintsEveryPage) {
  open("p(1).\n");
  // Two hundred extra rows are enough for the printout to need more than one page.
  for (int i = 0; i < 200; ++i) doc()->session().console_lines.append("XXXXXXXXXXXXXXXXXXXXXXXX\n");
  view()->refresh();
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = m_dir.filePath(QStringLiteral("console.pdf"));
  printer.setOutputFileName(path);
  m_frame->printDocument(&printer);
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // The three patterns match "/Type /Page" followed by a newline, carriage return or space, which
  // leaves out "/Type /Pages" entries.
  EXPECT_GT(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
      << "more than one page";
}

TEST_F(WindowTest, SaveWritesRecordedLinesWithCrLf) {
  const QString empty = m_dir.filePath(QStringLiteral("empty.kvl"));
  // A document with nothing recorded still saves one CRLF.
  ASSERT_TRUE(doc()->saveFile(empty));
  QFile emptyFile(empty);
  ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(emptyFile.readAll(), QByteArray("\r\n"));

  open("p(1).\nq(2).\n");
  const QString saved = m_dir.filePath(QStringLiteral("saved.kvl"));
  ASSERT_TRUE(doc()->saveFile(saved));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("p(1).\r\nq(2).\r\n")) << bytes.toStdString();
  // The saved file ends with two CRLFs, and every LF in it is part of a CRLF.
  EXPECT_TRUE(bytes.endsWith("\r\n\r\n")) << bytes.toStdString();
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

// A device that takes no more bytes, or a file nobody may write: the save
// fails and the document keeps its name.
TEST_F(WindowTest, ASaveThatCannotBeWrittenWholeFails) {
  open("p(1).\n");
  const QString before = doc()->filePath();
  // /dev/full takes no bytes and /proc/version cannot be written; a target missing on the platform
  // is skipped.
  for (const char* target : {"/dev/full", "/proc/version"}) {
    if (!QFileInfo::exists(QString::fromLatin1(target))) continue;
    EXPECT_FALSE(doc()->saveFile(QString::fromLatin1(target))) << target;
    EXPECT_EQ(doc()->filePath(), before) << target;
  }
}

TEST_F(WindowTest, WizardOkShowsFortyLines) {
  // Counts are taken before the wizard so the 40 lines it adds can be checked exactly.
  const int recorded = doc()->session().recorded_input.size();
  const int shown = doc()->session().console_lines.size();
  WizardDialog dialog(doc(), QString());
  dialog.setFunctionName(QStringLiteral("walk"));
  dialog.accept();
  EXPECT_EQ(dialog.functionName(), QStringLiteral("walk"));
  EXPECT_EQ(doc()->session().recorded_input.size(), recorded + 40);
  EXPECT_EQ(doc()->session().console_lines.size(), shown + 40);
  // The first 28 bytes are "walk(X) :-\n" (11) plus "\twalkTick(Tick),\n" (17); no file was
  // opened, so the wizard's text starts the console.
  EXPECT_EQ(console().substr(0, 28), "walk(X) :-\n\twalkTick(Tick),\n");
  EXPECT_NE(console().find("walkBody(X, GL, [walk|GL], GL, yet, F) :-\n"), std::string::npos);
}

// Menus and dialogs hand the keyboard back to the console pane; a click that
// takes it back from the menu bar is not a point.
class ConsoleFocus : public WindowTest {
 protected:
  // Each test begins with the program loaded, the window active and the keyboard on the view; the
  // assertions stop the test if that does not hold.
  void SetUp() override {
    WindowTest::SetUp();
    open("point(hit, X, Y) :- write(\"hit\\n\").\np(1).\n");
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    ASSERT_EQ(m_frame->focusWidget(), view());
  }

  // Alt alone puts the menu bar in its keyboard mode, where it holds the keys.
  void altToTheMenuBar() {
    // Alt pressed and released on its own puts the menu bar in its keyboard mode, which takes the
    // focus away from the view.
    QTest::keyPress(view(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(view(), Qt::Key_Alt);
    ASSERT_EQ(m_frame->focusWidget(), m_frame->menuBar());
  }

  int hits() const {
    const std::string text = console();
    int count = 0;
    // Occurrences of "hit\n" are counted, one per point that reached the clause.
    for (std::size_t at = text.find("hit\n"); at != std::string::npos; at = text.find("hit\n", at + 1)) ++count;
    return count;
  }
};

TEST_F(ConsoleFocus, EscFromAMenuGivesTheKeysBackToTheConsole) {
  altToTheMenuBar();
  // F in the menu bar's keyboard mode opens a menu popup, which the following Escape closes.
  QTest::keyClick(m_frame->menuBar(), Qt::Key_F);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  // The popup closes through the event loop, so the test waits for it to go before reading the
  // focus.
  ASSERT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); }));
  EXPECT_EQ(m_frame->focusWidget(), view());
}

TEST_F(ConsoleFocus, AClosedDialogGivesTheKeysBackToTheConsole) {
  altToTheMenuBar();
  QTimer closer;
  // QMessageBox::information runs its own modal loop and does not return until closed; this 10 ms
  // timer accepts it from inside that loop.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  closer.start(10);
  QMessageBox::information(m_frame.get(), QStringLiteral("Quenbel"), QStringLiteral("x"));
  closer.stop();
  // As a window manager does when the box closes.
  m_frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
  EXPECT_EQ(m_frame->focusWidget(), view());
}

TEST_F(ConsoleFocus, AClickThatTakesTheKeysBackIsNotAPoint) {
  altToTheMenuBar();
  // The first click only takes the keyboard back from the menu bar and must not reach the point
  // clause.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
  ASSERT_TRUE(settle());
  EXPECT_EQ(m_frame->focusWidget(), view());
  EXPECT_EQ(hits(), 0) << console();
  // A second click on the same spot is an ordinary point and writes one "hit".
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(), 1) << console();
}

// A program longer than the pane: the scroll extent, following output, and
// keeping the input line in view.
class Scrolling : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QByteArray program;
    // Two hundred clauses make the console longer than the 800-pixel-high window's pane.
    for (int i = 1; i <= 200; ++i) program += "p(" + QByteArray::number(i) + ").\n";
    open(program);
  }

  QScrollBar* down() const { return view()->verticalScrollBar(); }
  QScrollBar* across() const { return view()->horizontalScrollBar(); }
  // The input row follows the last console line, at rowPitch times the number of lines.
  int inputTop() const { return view()->rowPitch() * doc()->session().console_lines.size(); }

  // Whether the input row lies wholly inside the pane.
  bool inputShown() const {
    const int top = inputTop() - down()->value();
    return top >= 0 && top + view()->rowPitch() <= view()->viewport()->height();
  }
};

TEST_F(Scrolling, TheExtentEndsJustBelowTheInputLine) {
  type("?- p(X).");
  // The content's end is the maximum plus the page step; it must lie below the input row but no
  // more than two rows past it.
  const int end = down()->maximum() + down()->pageStep();
  const int inputBottom = inputTop() + view()->rowPitch();
  EXPECT_GE(end, inputBottom);
  EXPECT_LE(end, inputBottom + 2 * view()->rowPitch());
}

TEST_F(Scrolling, EndShowsTheInputLineCtrlEndGoesToTheEndCtrlHomeToTheTop) {
  QTest::keyClick(view(), Qt::Key_End);
  EXPECT_TRUE(inputShown());
  down()->setValue(0);
  QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
  // Ctrl+End goes to the very end of the range, which also shows the input row.
  EXPECT_EQ(down()->value(), down()->maximum());
  EXPECT_TRUE(inputShown());
  QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(down()->value(), 0);
}

TEST_F(Scrolling, TypingBringsTheInputLineIntoViewAndOutputFollowsIt) {
  EXPECT_EQ(down()->value(), 0) << "the program's start stays in view after the open";
  QTest::keyClicks(view(), QStringLiteral("?- p(X)"));
  EXPECT_TRUE(inputShown()) << "a key brings the input line into view";
  QTest::keyClicks(view(), QStringLiteral("."));
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(inputShown()) << "the answer and the next input line are in view";
  for (int i = 0; i < 50; ++i) doc()->session().console_lines.append("output\n");
  view()->refresh();
  EXPECT_TRUE(inputShown()) << "output keeps the last line in view at the end";
  // Once the reader has scrolled away from the end, new output does not move the scroll bar.
  down()->setValue(100);
  for (int i = 0; i < 50; ++i) doc()->session().console_lines.append("output\n");
  view()->refresh();
  EXPECT_EQ(down()->value(), 100) << "the reader's place is left alone";
}

TEST_F(Scrolling, LongLinesScrollAcross) {
  EXPECT_EQ(across()->maximum(), 0);
  doc()->session().console_lines.append(std::string(300, 'x') + "\n");
  view()->refresh();
  EXPECT_GT(across()->maximum(), 0) << "a row wider than the pane";
  const QString typed = QStringLiteral("?- p(X), ") + QString(150, QLatin1Char('a'));
  QTest::keyClicks(view(), typed);
  // The caret's x is the pixel width of the typed text in the console font; the horizontal scroll
  // must put it inside the pane.
  const int caret = QFontMetrics(view()->consoleFont()).horizontalAdvance(typed);
  EXPECT_GT(across()->value(), 0);
  EXPECT_LE(across()->value(), caret);
  EXPECT_GE(across()->value() + view()->viewport()->width(), caret) << "the end of the input line is in view";
}

TEST_F(WindowTest, SecondOpenRestartsOnAFreshInterpreter) {
  open("a(1).\n", QStringLiteral("first.kvl"));
  const int linesAfterFirst = doc()->session().console_lines.size();
  open("b(2).\nb(3).\n", QStringLiteral("second.kvl"));
  // Right after the second open, the extent is (3 + 9) * 24 = 288.
  EXPECT_EQ(doc()->scrollHeight(), (3 + 9) * 24);
  type("?- b(X).");
  EXPECT_NE(console().find("X = 2"), std::string::npos) << console();
  EXPECT_GT(doc()->session().console_lines.size(), linesAfterFirst);
  type("?- a(X).");
  // The first file's a(1) is gone, so no "X = 1" appears; the first file asked no query, so the
  // text could come only from this one.
  EXPECT_EQ(console().rfind("X = 1"), std::string::npos) << console();
}

TEST_F(WindowTest, ClosingStopsARunawayQuery) {
  open("r. r :- r.\n");
  QTest::keyClicks(view(), QStringLiteral("?- r, fail."));
  QTest::keyClick(view(), Qt::Key_Return);
  // Fifty milliseconds lets the endless query start, which the idle check confirms.
  QTest::qWait(50);
  ASSERT_FALSE(doc()->run()->channel().idle());
  QElapsedTimer timer;
  timer.start();
  m_frame->close();
  // Closing must stop the running query and drop the run within two seconds instead of waiting for
  // the query.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_EQ(doc()->run(), nullptr);
}

// Esc returns a pure engine loop to the prompt within 200 ms, and one that
// prints within 500 ms.
TEST_F(WindowTest, EscapeInterruptsARunawayQuerySoon) {
  open("r. r :- r.\nchatter :- write(\"a line of chatter\\n\"), chatter.\n");
  const struct {
    const char* query;
    qint64 boundMs;
  } runaways[] = {{"?- r, fail.", 200}, {"?- chatter.", 500}};
  for (const auto& runaway : runaways) {
    QTest::keyClicks(view(), QString::fromLatin1(runaway.query));
    QTest::keyClick(view(), Qt::Key_Return);
    // The query gets 200 ms to run before Escape, so the interrupt stops work in progress.
    QTest::qWait(200);
    ASSERT_FALSE(doc()->run()->channel().idle()) << runaway.query;
    const int linesBefore = doc()->session().console_lines.size();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(view(), Qt::Key_Escape);
    ASSERT_TRUE(settle());
    const qint64 waited = timer.elapsed();
    // The measured time goes to stderr, so slow machines can be compared against the bound.
    std::fprintf(stderr, "%s interrupted after %lld ms\n", runaway.query, static_cast<long long>(waited));
    EXPECT_LT(waited, runaway.boundMs) << runaway.query;
    EXPECT_GT(doc()->session().console_lines.size(), linesBefore);
    const std::string text = console();
    // The last 13 bytes are "interrupted." and its newline.
    EXPECT_EQ(text.substr(text.size() - 13), "interrupted.\n") << runaway.query;
  }
  type("?- r.");
  // The next query follows "interrupted." directly and is answered, so the interpreter and its
  // clauses survive the interrupt.
  EXPECT_NE(console().rfind("interrupted.\n?- r.\nyes.\n"), std::string::npos) << console().substr(console().size() - 200);
}

// While a program floods the console, the window keeps serving its event
// loop: a 10 ms timer's lateness stays small at the 95th percentile, and the
// last rows are shown when the program is done.
TEST_F(WindowTest, FloodsOfOutputKeepTheWindowResponsive) {
  const struct {
    const char* name;
    const char* program;
    std::size_t minimumBytes;
  } floods[] = {
      {"100,000 lines", "lines(N) :- bgreater(_, N, 100000), !.\n"
                        "lines(N) :- write(\"a line of the flood\\n\"), bplus(M, N, 1), lines(M).\n"
                        "?- lines(1).\n",
       100000 * 20},
      {"a 1 MB line", "chunk(N) :- bgreater(_, N, 10000), !.\n"
                      "chunk(N) :- write(\"0123456789012345678901234567890123456789012345678901234567890123456789"
                      "012345678901234567890123456789\"), bplus(M, N, 1), chunk(M).\n"
                      "?- chunk(1), nl.\n",
       1024},  // a console line keeps the first 1,024 bytes of its text
  };
  for (const auto& flood : floods) {
    std::vector<qint64> lateness;
    QElapsedTimer clock;
    clock.start();
    // The probe records how late each 10 ms tick came against its due time (never below zero),
    // then sets the next due time 10 ms ahead.
    qint64 due = 10;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      lateness.push_back(std::max<qint64>(0, clock.elapsed() - due));
      due = clock.elapsed() + 10;
    });
    probe.start(10);
    // Measured before the open: the new run starts writing at once.
    const std::size_t consoleBefore = console().size();
    ASSERT_TRUE(doc()->openFile(writeProgram(QStringLiteral("flood.kvl"), flood.program)));
    const auto answered = [&] {
      const std::string text = console();
      // The flood is answered once at least five new bytes have arrived and the console ends in
      // "yes.\n".
      return text.size() > consoleBefore + 5 && text.compare(text.size() - 5, 5, "yes.\n") == 0;
    };
    // Up to 60 seconds are allowed for each flood.
    ASSERT_TRUE(waitUntil([&] { return answered() && doc()->run()->channel().idle(); }, 60000)) << flood.name;
    // The repaint that shows the flood's last rows counts too.
    view()->refresh();
    paint();
    QTest::qWait(50);
    probe.stop();
    ASSERT_FALSE(lateness.empty()) << flood.name;
    EXPECT_GE(console().size() - consoleBefore, flood.minimumBytes) << flood.name;
    std::sort(lateness.begin(), lateness.end());
    // The index size * 95 / 100 picks the 95th percentile; with 400 ticks it is index 380 of the
    // sorted list.
    const qint64 p95 = lateness[lateness.size() * 95 / 100];
    std::fprintf(stderr, "%s: %zu probes over %lld ms, 95th percentile lateness %lld ms, worst %lld ms\n", flood.name,
                lateness.size(), static_cast<long long>(clock.elapsed()), static_cast<long long>(p95),
                static_cast<long long>(lateness.back()));
    EXPECT_LE(p95, 250) << flood.name;
  }
}

TEST_F(WindowTest, LongConsoleShowsItsLastRows) {
  open("p(1).\n");
  // A hundred thousand rows test that painting the last of them does not slow with the console's
  // length.
  for (int i = 0; i < 100000; ++i) doc()->session().console_lines.append("XXXXXXXXXXXXXXXXXXXXXXXX\n");
  view()->refresh();
  QScrollBar* bar = view()->verticalScrollBar();
  const int rows = doc()->session().console_lines.size();
  const int lastRowTop = view()->rowPitch() * (rows - 1);
  view()->scrollToPosition(0, bar->maximum());
  const int lastRowOnScreen = lastRowTop - bar->value();
  ASSERT_GE(lastRowOnScreen, 0);
  // The last row must lie wholly inside the pane after scrolling to the maximum.
  ASSERT_LT(lastRowOnScreen + view()->charHeight(), view()->viewport()->height());
  QElapsedTimer timer;
  timer.start();
  const QImage image = paint();
  // A paint of the pane must take under one second, however many rows lie above.
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_TRUE(hasInk(image, QRect(100, lastRowOnScreen, 150, view()->charHeight())));
}

// A runaway recursion fills the heap: its box shows and only its query
// ends; the console lines and the drawing stay, the next query is answered.
TEST_F(WindowTest, ARunawayRecursionEndsOnlyItsQuery) {
  doc()->setHeapLimits({1'000'000, 4});
  open("r :- r.\np(1).\n");
  // A click is put straight into the channel so the program draws something before the overflow;
  // the assertion below checks it did.
  ASSERT_TRUE(doc()->channel().offer_click(40, 50, true));
  ASSERT_TRUE(settle());
  type("?- p(X).");
  const std::size_t drawn = doc()->session().drawing.items().size();
  ASSERT_GT(drawn, 0u);
  QString shown;
  QTimer closer;
  // The timer records the box's title and text, then presses Cancel to let the interpreter go on.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + QStringLiteral(": ") + box->text();
      box->button(QMessageBox::Cancel)->click();
    }
  });
  closer.start(10);
  type("?- r.");
  EXPECT_EQ(shown, QStringLiteral("px: Heap area overflow"));
  type("?- p(Y).");
  // Only the query ends: the run is not finished and answers the next query.
  EXPECT_FALSE(doc()->run()->finished());
  EXPECT_NE(console().find("  X = 1\nyes.\n"), std::string::npos) << console();
  EXPECT_NE(console().find("?- r.\nHeap area overflow! Widen it!\n?- p(Y).\n  Y = 1\nyes.\n"), std::string::npos)
      << console();
  // The drawing keeps exactly the items it had before the overflow.
  EXPECT_EQ(doc()->session().drawing.items().size(), drawn);
}

TEST(WindowFrontEndTest, MessageBoxHoldsTheInterpreterUntilClosed) {
  QObject context;
  // The front end is built on a bare QObject with callbacks that do nothing, outside any main
  // window.
  WindowFrontEnd frontEnd(&context, {[] {}, [](int, int) {}}, false);
  QString shownText, shownTitle;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shownText = box->text();
    shownTitle = box->windowTitle();
    box->button(QMessageBox::Cancel)->click();
  });
  closer.start(10);
  std::atomic<bool> returned{false};
  // message_box is called from a second thread and must block there until the box shown on the GUI
  // thread is closed.
  std::thread interpreter([&] {
    frontEnd.message_box("Memory allocation error", "Va2v");
    returned = true;
  });
  // waitUntil keeps the GUI thread's event loop running, so the box can appear and the timer can
  // close it.
  EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
  interpreter.join();
  EXPECT_EQ(shownText, QStringLiteral("Memory allocation error"));
  EXPECT_EQ(shownTitle, QStringLiteral("Va2v"));
}

// The whole-note heads of the drawing: Reza.kvl's ball.
std::vector<kvl::DrawItem> wholeNotes(const std::vector<kvl::DrawItem>& items) {
  // Whole-note heads are picked out in the drawing's order; the tour expects exactly one, the
  // ball.
  std::vector<kvl::DrawItem> found;
  for (const kvl::DrawItem& item : items)
    if (item.kind == kvl::GLYPH_WHOLE_NOTE) found.push_back(item);
  return found;
}

// The tour the welcome screen asks for: a click on its key c writes a
// quarter note in the first place of the lower staff and says so, the timer
// moves the ball (a whole-note head) on along the tune, taking it away where
// it stood, and the clicked note waits on the stack for the next typed line.
TEST_F(WindowTest, RezaTourAnswersAClickAndTheTimer) {
  ASSERT_TRUE(doc()->openFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../examples/Reza.kvl")));
  ASSERT_TRUE(settle());
  // At scroll (0, 0) pane and content coordinates match, so the click and the expected item
  // positions can be compared directly.
  ASSERT_EQ(view()->scrollPosition(), QPoint(0, 0));
  std::vector<kvl::DrawItem> balls = wholeNotes(doc()->session().drawing.items());
  ASSERT_EQ(balls.size(), 1u);
  const QPoint start(balls[0].x0, balls[0].y0);
  EXPECT_EQ(start.y(), 44);

  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(230, 266));
  ASSERT_TRUE(settle());
  EXPECT_NE(console().find("You played c.\n"), std::string::npos) << console();
  bool noteWritten = false;
  for (const kvl::DrawItem& item : doc()->session().drawing.items())
    noteWritten |= item.kind == kvl::GLYPH_QUARTER_NOTE && item.x0 == 110 && item.y0 == 184;
  EXPECT_TRUE(noteWritten) << "a quarter note at the lower staff's first place";

  ASSERT_TRUE(waitUntil(
      [&] {
        balls = wholeNotes(doc()->session().drawing.items());
        // The ball has moved once a single whole note remains and its x differs from where it
        // started.
        return balls.size() == 1 && balls[0].x0 != start.x();
      },
      4000));
  EXPECT_EQ(balls[0].y0, 44);
  ASSERT_TRUE(settle());
  const QImage image = paint();
  // The pixel checks confirm the paint as well: ink at the note's head and the ball's new place,
  // none at its old place.
  EXPECT_TRUE(hasInk(image, QRect(106, 181, 8, 6))) << "the written note's head";
  EXPECT_TRUE(hasInk(image, QRect(balls[0].x0 - 4, 40, 10, 9))) << "the ball where it went";
  EXPECT_FALSE(hasInk(image, QRect(start.x() - 4, 40, 10, 9))) << "no ball where it was";

  type("up ?");
  // The typed "up ?" appears after the waiting click's "210 246 point", and the answer "d"
  // follows.
  EXPECT_NE(console().find("210 246 point up ?\nd\n"), std::string::npos) << console();
}

TEST_F(WindowTest, InputMethodTextIsTypedInCodePage932) {
  open("p(1).\n");
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("日本語"));
  QCoreApplication::sendEvent(view(), &event);
  // Committed input-method text reaches the input line as bytes, two per character, so three
  // characters give six bytes.
  EXPECT_EQ(view()->inputLine(), "\x93\xfa\x96\x7b\x8c\xea");
}

// A double-byte character goes as a whole: one byte removed would leave a
// lone lead byte that the interpreter reads together with what comes next.
TEST_F(WindowTest, BackspaceRemovesAWholeDoubleByteCharacter) {
  open("id(X, X).\n");
  QTest::keyClicks(view(), QStringLiteral("?- id(X, \""));
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("日本"));
  QCoreApplication::sendEvent(view(), &event);
  // One Backspace removes both bytes of the last character, leaving the first character's two
  // bytes.
  QTest::keyClick(view(), Qt::Key_Backspace);
  EXPECT_EQ(view()->inputLine(), "?- id(X, \"\x93\xfa");
  QTest::keyClicks(view(), QStringLiteral("\")."));
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(settle());
  EXPECT_NE(console().find("  X = \"\x93\xfa\"\nyes.\n"), std::string::npos) << console();
}

TEST_F(WindowTest, TheTimerRunsTheIntervalClauses) {
  open("interval(X) :- write(\"tick\\n\").\n");
  // The timer calls the interval clause without any typed line; three seconds are allowed for the
  // first tick.
  ASSERT_TRUE(waitUntil([this] { return console().find("tick\n") != std::string::npos; }, 3000)) << console();
}

}  // namespace

int main(int argc, char** argv) {
  // Tests run offscreen unless the environment already chooses a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Test mode sends standard paths to test locations instead of the user's own.
  QStandardPaths::setTestModeEnabled(true);
  // The typed-line history and the settings go to folders of this run, not
  // the user's, and test programs running side by side do not share them.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, state.path());
  // The application is created after the environment is set and before Google Test parses the
  // arguments.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

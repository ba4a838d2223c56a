// The window's shell as a new user meets it, offscreen: the welcome screen's
// texts on white, the status bar's ready text, the About box's icon, the
// toolbar's icons without an icon theme, and what a grid commit prints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/main_frame.h"
#include "tests/gui/window_fixture.h"
#include "app/quenbel_app.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/toolbar_icons.h"

namespace {

const QRgb WHITE = qRgb(255, 255, 255);

class ShellTest : public WindowTest {
 protected:
  // Places the grid editor at (300, 300) and commits it untouched.
  void commitGrid() {
    QWidget* pane = view()->viewport();
    const QPoint at(300, 300);
    QTest::mousePress(pane, Qt::RightButton, {}, at);
    QTest::mousePress(pane, Qt::LeftButton, {}, at);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, at);
    QTest::mouseRelease(pane, Qt::RightButton, {}, at);
    QTest::mousePress(pane, Qt::RightButton, {}, at);
    QTest::mouseClick(pane, Qt::LeftButton, {}, at);
    QTest::mouseRelease(pane, Qt::RightButton, {}, at);
    ASSERT_TRUE(settle());
  }
};

// --- The welcome screen -----------------------------------------------------

struct WelcomeText {
  int top;
  const char* text;
};

// The welcome texts alone on white, as the pane would show them with nothing
// else painted.
QImage textsAlone(const QImage& painted, const QFont& font, const std::vector<WelcomeText>& texts) {
  QImage image(painted.size(), QImage::Format_RGB32);
  image.setDevicePixelRatio(painted.devicePixelRatio());
  image.fill(WHITE);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 0));
  for (const WelcomeText& t : texts) painter.drawText(0, t.top + QFontMetrics(font).ascent(), QString::fromUtf8(t.text));
  return image;
}

// The fixed diagonal line from (64, 0) to (0, 64) crosses the second text;
// its pixels are not the picture's or the logo's.
bool onDiagonal(int x, int y) { return std::abs(x + y - 64) <= 1; }

// Where the painted pane differs from the texts alone inside `area`; with
// inkOnly, only the pixels that carry the texts' ink count.
std::vector<QPoint> differences(const QImage& painted, const QImage& alone, const QRect& area, bool inkOnly) {
  std::vector<QPoint> found;
  const QRect pixels = devicePixels(painted, area);
  const qreal ratio = painted.devicePixelRatio();
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      if (onDiagonal(qFloor(x / ratio), qFloor(y / ratio)) || (inkOnly && alone.pixel(x, y) == WHITE)) continue;
      if (painted.pixel(x, y) != alone.pixel(x, y)) found.emplace_back(x, y);
    }
  return found;
}

std::string describe(const std::vector<QPoint>& points) {
  if (points.empty()) return "none";
  return std::to_string(points.size()) + " pixels, the first at (" + std::to_string(points[0].x()) + ", " +
         std::to_string(points[0].y()) + ")";
}

// The picture (100 x 200 at (32, 32)) leaves the rows of the welcome texts
// white, and the logo (32 x 32 at (0, 0)) leaves their ink whole: every text
// pixel over the picture's columns and under the logo is as it would be with
// the texts alone.
TEST_F(ShellTest, WelcomeTextsStandOnWhiteAndWhole) {
  struct Case {
    const char* name;
    bool output;
    std::vector<WelcomeText> texts;
  };
  const Case cases[] = {
      {"before any output",
       false,
       {{0, "      Welcome to Korvalen!"},
        {20, "Korvalenの世界へようこそ"},
        {140, "Open a file named \"Reza.kvl\"!"},
        {160, "何かkorvalenのファイルを開いてください"}}},
      {"after output", true, {{0, "      Welcome to Korvalen!"}, {20, "Korvalenの世界へようこそ"}, {100, "text is available."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.output) {
      doc()->session().console_lines.append("output before any file\n");
      view()->refresh();
    }
    const QImage painted = paint();
    const QImage alone = textsAlone(painted, view()->consoleFont(), c.texts);
    const QRect picture(32, 32, 100, 200);
    for (const WelcomeText& t : c.texts) {
      const QRect row(0, t.top, view()->viewport()->width(), view()->charHeight());
      EXPECT_EQ(describe(differences(painted, alone, row & picture, false)), "none") << "picture under " << t.text;
      EXPECT_EQ(describe(differences(painted, alone, row & QRect(0, 0, 32, 32), true)), "none") << "logo over " << t.text;
    }
  }
}

// --- The status bar ---------------------------------------------------------

const QString READY = QStringLiteral("ﾚﾃﾞｨ");

// Whether the message pane reads ﾚﾃﾞｨ, as a message or as a label of its own.
bool showsReady(QStatusBar* bar) {
  if (bar->currentMessage() == READY) return true;
  if (!bar->currentMessage().isEmpty()) return false;
  for (QLabel* label : bar->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == READY) return true;
  return false;
}

// A message over the pane (the opened file's name for a while, a menu item's
// empty status tip) gives way to ﾚﾃﾞｨ again when it ends.
TEST_F(ShellTest, ReadyComesBackAfterEachMessage) {
  QStatusBar* bar = m_frame->statusBar();
  ASSERT_TRUE(showsReady(bar)) << bar->currentMessage().toStdString();

  QStatusTipEvent emptyTip{QString()};
  QCoreApplication::sendEvent(m_frame.get(), &emptyTip);
  EXPECT_TRUE(showsReady(bar)) << "after an empty status tip";

  const QString path = m_dir.filePath(QStringLiteral("shown.kvl"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("p(1).\n");
  file.close();
  ASSERT_TRUE(m_frame->loadFile(path));
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("shown.kvl"));
  EXPECT_FALSE(showsReady(bar)) << "the file name stands in its place";
  EXPECT_TRUE(waitUntil([bar] { return showsReady(bar); })) << "after the file name";
}

// --- The About box ----------------------------------------------------------

// The About box shows the application's own icon, the one the window carries,
// not a generic one of the style.
TEST_F(ShellTest, AboutShowsTheApplicationIcon) {
  const QImage own = CQuenbelApp::applicationIcon().pixmap(32, 32).toImage();
  ASSERT_FALSE(own.isNull()) << "the icon is compiled in";
  AboutDialog dialog(m_frame.get());
  std::vector<QImage> shown;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->pixmap().isNull()) shown.push_back(label->pixmap().toImage());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], own);
}

// --- The toolbar ------------------------------------------------------------

// Without an icon theme (none is found on these search paths) every toolbar
// button shows our drawing of its command, and a 2x screen gets the drawing
// made for it, not the small one enlarged.
TEST(ToolbarIcons, OursStandInWithoutATheme) {
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
  QIcon::setThemeSearchPaths({});
  QIcon::setFallbackSearchPaths({});
  int fileLineCount = 0;
  CMainFrame frame(fileLineCount, false);
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setFallbackSearchPaths(fallbackPaths);

  const ToolbarIcon expected[] = {ToolbarIcon::New, ToolbarIcon::Open, ToolbarIcon::Save, ToolbarIcon::Cut,
                                  ToolbarIcon::Copy, ToolbarIcon::Paste, ToolbarIcon::Print, ToolbarIcon::About,
                                  ToolbarIcon::Play};
  std::vector<QAction*> buttons;
  for (QAction* action : frame.findChild<QToolBar*>(QStringLiteral("toolBar"))->actions())
    if (!action->isSeparator()) buttons.push_back(action);
  ASSERT_EQ(buttons.size(), std::size(expected));
  std::vector<QImage> seen;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string name = buttons[i]->toolTip().toStdString();
    const QIcon icon = buttons[i]->icon();
    const QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage();
    const QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage();
    ASSERT_EQ(sharp.size(), QSize(32, 32)) << name;
    EXPECT_TRUE(sharp == drawnToolbarIcon(expected[i]).pixmap(QSize(16, 16), 2.0).toImage()) << name;
    EXPECT_TRUE(small == drawnToolbarIcon(expected[i]).pixmap(QSize(16, 16), 1.0).toImage()) << name;
    const QImage enlarged = small.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_FALSE(sharp.convertToFormat(QImage::Format_ARGB32) == enlarged.convertToFormat(QImage::Format_ARGB32)) << name;
    for (const QImage& other : seen) EXPECT_FALSE(small == other) << name << " looks like another button";
    seen.push_back(small);
  }
}

// --- A grid commit ----------------------------------------------------------

// What the pane shows after a grid commit, and which next line still finds the
// image on the stack, as the window chapter of the guide describes them: the
// position's low byte goes through a signed char ("ffffff88" for the second
// image, at 392); "saveimage " stands in front of the next line's echo and of
// the next output, and is not saved; and the image reaches only a line that
// continues the stack.
TEST_F(ShellTest, AGridCommitShowsItsPositionAndReachesOnlyAContinuedLine) {
  struct Case {
    const char* name;
    std::vector<const char*> steps;  // typed lines; "grid" commits the grid, "click" clicks
    const char* shown;
  };
  // The click comes first, while the pane is not scrolled yet.
  const Case cases[] = {
      {"logical mode: after a click", {"click", "grid", "? ?"}, "00\n600 500 point saveimage ? ?\nsaveimage <image 0>\nhit\n"},
      {"logical mode: afresh, then after an interactive line",
       {"grid", "?", "7", "grid", "?"},
       "00\nsaveimage ?\nsaveimage Stack hasn't enough data for '?'.\n7\nffffff88\nsaveimage ?\nsaveimage <image 392>\n"},
      {"interactive mode: in an open command",
       {"!!", "grid", "? ."},
       " *** INTERACTIVE MODE ***\n00\nsaveimage ? .\nsaveimage <image 0>\n\n"},
      {"interactive mode: after a command ended",
       {"!!", "1 .", "grid", "? ."},
       "_0 \n00\nsaveimage ? .\nsaveimage Stack hasn't enough data for '?'.\n\n"},
  };
  const QString previousDirectory = QDir::currentPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case saves into a "b.out" of its own, starting at position 0.
    QTemporaryDir directory;
    QDir::setCurrent(directory.path());
    const QString program = directory.filePath(QStringLiteral("commit.kvl"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p(1).\npoint(hit, X, Y).\n");
    file.close();
    ASSERT_TRUE(doc()->openFile(program));
    ASSERT_TRUE(settle());
    const std::size_t start = console().size();
    for (const char* step : c.steps) {
      if (std::string(step) == "grid") {
        commitGrid();
      } else if (std::string(step) == "click") {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(600, 500));
        ASSERT_TRUE(settle());
      } else {
        type(step);
      }
    }
    EXPECT_NE(console().find(c.shown, start), std::string::npos) << console().substr(start);
    const QString saved = directory.filePath(QStringLiteral("saved.kvl"));
    ASSERT_TRUE(doc()->saveFile(saved));
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(savedFile.readAll().contains("saveimage"));
  }
  QDir::setCurrent(previousDirectory);
}

}  // namespace

namespace {

// The file dialogs and other standard dialogs follow the menus' language.
TEST_F(ShellTest, QtsOwnDialogsSpeakJapanese) {
  CQuenbelApp::installDialogTranslations(*QCoreApplication::instance());
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace

// Play in the window, offscreen where there is no sound device: the toolbar
// button and the menu entry, Space on an empty input line, and a failure that
// ends in a status-bar message with the window and the interpreter working.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/score_player.h"
#include "tests/gui/window_fixture.h"

namespace {

// The lines after "!!" name the points (500, 100), (550, 139) and (575, 129); the last two are the
// heads that TheSoundingHeadIsMarkedOnTheStaff probes beside, eight pixels to the right of each.
const QByteArray MELODY =
    "pt(point(X, Y), X, Y).\r\nat([], point(0, 0)).\r\nstaff([toon]).\r\nnote([shibunonpu]).\r\n!!\r\n"
    "500 100 pt at staff =\r\n550 139 pt at note =\r\n575 129 pt at note =\r\n";

class PlayTest : public WindowTest {
 protected:
  // The variable points at a file in m_dir that is never written, and it is set before the base
  // SetUp so it is already in place when the window is built.
  void SetUp() override {
    // No configuration, so no device: as under a virtual display without sound.
    qputenv("ALSA_CONFIG_PATH", m_dir.filePath(QStringLiteral("no-alsa.conf")).toUtf8());
    WindowTest::SetUp();
  }
  ScorePlayer* player() const { return m_frame->player(); }
  QString message() const { return m_frame->statusBar()->currentMessage(); }
  // Polls through waitUntil until both hold: the status message starts with the failure prefix and
  // playing has stopped. It returns false if waitUntil gives up first.
  bool failedGracefully() {
    return waitUntil([this] { return message().startsWith(QStringLiteral("再生できません")) && !player()->isPlaying(); });
  }
};

TEST_F(PlayTest, OnTheToolbarAndInTheViewMenu) {
  QToolBar* toolBar = m_frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
  ASSERT_TRUE(toolBar);
  EXPECT_TRUE(toolBar->actions().contains(player()->playAction()));
  EXPECT_EQ(player()->playAction()->toolTip(), QStringLiteral("再生"));
  // The View menu is found by the start of its title, and its entries are read from its submenu;
  // an entry's text carries its shortcut after a tab.
  QStringList viewEntries;
  for (QAction* menu : m_frame->menuBar()->actions())
    if (menu->text().startsWith(QStringLiteral("表示")))
      for (QAction* entry : menu->menu()->actions()) viewEntries << entry->text();
  EXPECT_TRUE(viewEntries.contains(QStringLiteral("再生(&P)\tSpace"))) << viewEntries.join(',').toStdString();
  EXPECT_TRUE(viewEntries.contains(QStringLiteral("テンポ(&T)..."))) << viewEntries.join(',').toStdString();
  EXPECT_EQ(player()->tempo(), 100);
}

TEST_F(PlayTest, NoSoundDeviceGivesAStatusMessageAndEverythingGoesOn) {
  open(MELODY);
  player()->playAction()->trigger();
  // The failure can arrive after trigger returns, so the test waits for it instead of reading the
  // status bar at once.
  ASSERT_TRUE(failedGracefully()) << message().toStdString();
  EXPECT_TRUE(message().contains(QStringLiteral("no sound device"))) << message().toStdString();
  EXPECT_EQ(player()->playAction()->toolTip(), QStringLiteral("再生")) << "the button offers Play again";
  // The interpreter still answers, and playing again fails the same way.
  type("?- pt(P, 1, 2).");
  // Matched as a substring of the whole console, so the echo of the query must come right before
  // its answer.
  EXPECT_NE(console().find("?- pt(P, 1, 2).\n  P = 1 2 point\nyes."), std::string::npos) << console();
  player()->playAction()->trigger();
  EXPECT_TRUE(failedGracefully());
}

TEST_F(PlayTest, ADeviceThatTakesEverythingAtOncePlaysToTheEnd) {
  // ALSA's null device swallows the sound without waiting for it.
  const QString config = writeProgram(QStringLiteral("null.conf"), "pcm.!default {\n  type null\n}\n");
  qputenv("ALSA_CONFIG_PATH", config.toUtf8());
  open(MELODY);
  player()->playAction()->trigger();
  // Playing is already under way when trigger returns, and the tooltip has switched from the play
  // label to the stop label.
  EXPECT_TRUE(player()->isPlaying());
  EXPECT_EQ(player()->playAction()->toolTip(), QStringLiteral("停止"));
  ASSERT_TRUE(waitUntil([this] { return !player()->isPlaying(); }));
  EXPECT_FALSE(message().startsWith(QStringLiteral("再生できません"))) << message().toStdString();
  EXPECT_EQ(player()->playAction()->toolTip(), QStringLiteral("再生"));
  // Started and stopped at once, and started again: the thread ends each time.
  for (int i = 0; i < 3; ++i) {
    player()->playAction()->trigger();
    player()->stop();
    EXPECT_FALSE(player()->isPlaying());
  }
}

TEST_F(PlayTest, SpacePlaysOnlyWhileTheInputLineIsEmpty) {
  open(MELODY);
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(failedGracefully()) << message().toStdString();
  // Space on an empty line starts play and leaves no character behind. After the message is
  // cleared, Space inside "a b" is typed as text and no play message appears.
  EXPECT_TRUE(view()->inputLine().empty());
  m_frame->statusBar()->clearMessage();
  QTest::keyClicks(view(), QStringLiteral("a b"));
  EXPECT_EQ(view()->inputLine(), "a b");
  EXPECT_FALSE(message().startsWith(QStringLiteral("再生")));
}

TEST_F(PlayTest, TheSoundingHeadIsMarkedOnTheStaff) {
  open(MELODY);
  // The pixel coordinates below match drawing coordinates only while the pane is scrolled to its
  // origin.
  ASSERT_EQ(view()->scrollPosition(), QPoint(0, 0));
  // Beside the head at (550, 139), right of its stem: white until marked.
  EXPECT_EQ(pixelAt(paint(), 558, 142), qRgb(255, 255, 255));
  view()->setPlayingHeads({QPoint(550, 139)});
  const QRgb marked = pixelAt(paint(), 558, 142);
  EXPECT_GT(qRed(marked), 240);
  EXPECT_LT(qBlue(marked), 200);
  EXPECT_EQ(pixelAt(paint(), 583, 133), qRgb(255, 255, 255)) << "the next head is not marked";
  EXPECT_TRUE(isInk(pixelAt(paint(), 550, 139))) << "the head stays dark under the mark";
  view()->setPlayingHeads({});
  EXPECT_EQ(pixelAt(paint(), 558, 142), qRgb(255, 255, 255));
}

TEST_F(PlayTest, TempoIsAskedForInItsRange) {
  QAction* tempoEntry = nullptr;
  for (QAction* menu : m_frame->menuBar()->actions())
    if (menu->text().startsWith(QStringLiteral("表示")))
      for (QAction* entry : menu->menu()->actions())
        if (entry->text().startsWith(QStringLiteral("テンポ"))) tempoEntry = entry;
  ASSERT_TRUE(tempoEntry);
  const struct {
    int typed;
    int kept;
  } cases[] = {{132, 132}, {1000, 400}, {5, 20}};
  for (const auto& c : cases) {
    int shownMinimum = 0, shownMaximum = 0;
    // The entry opens a modal dialog that holds trigger until it is answered. This repeating
    // timer, started first, fires inside the dialog's loop, returns until the dialog is active,
    // then records its range and accepts the typed value.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shownMinimum = dialog->intMinimum();
      shownMaximum = dialog->intMaximum();
      dialog->setIntValue(c.typed);
      dialog->accept();
    });
    answer.start(10);
    tempoEntry->trigger();
    EXPECT_EQ(shownMinimum, 20);
    EXPECT_EQ(shownMaximum, 400);
    EXPECT_EQ(player()->tempo(), c.kept) << "typed " << c.typed;
  }
}

TEST_F(PlayTest, NothingToPlaySaysSo) {
  // The program has a fact but no staff or notes, so play reports it and nothing starts.
  open("p(1).\r\n");
  player()->playAction()->trigger();
  EXPECT_EQ(message(), QStringLiteral("譜表に音符がありません"));
  EXPECT_FALSE(player()->isPlaying());
}

}  // namespace

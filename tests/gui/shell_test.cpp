// The window's shell as a new user meets it, offscreen: the status bar's
// ready text and the About box's icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/quenbel_app.h"

namespace {

bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  return true;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = std::make_unique<CMainFrame>(m_fileLineCount, false);
    m_frame->resize(900, 800);
    m_frame->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override { m_frame.reset(); }

  int m_fileLineCount = 0;
  QTemporaryDir m_dir;
  std::unique_ptr<CMainFrame> m_frame;
};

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

}  // namespace

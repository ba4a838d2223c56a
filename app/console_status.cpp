/*
 * Wires the console's Copy, Paste, zoom and Clear actions to the view and the document, and polls
 * every 250 ms to show in the status bar how long a query has run. The constructor starts the
 * poll, and addConsoleActions is called once the menus and the view exist. updateBusy reads the
 * document's run and channel on each tick and keeps the time the busy spell began in m_busySince
 * between ticks.
 */
#include "app/console_status.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QStatusBar>

#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/window_settings.h"

namespace {

constexpr int POLL_MS = 250;
constexpr qint64 BUSY_AFTER_MS = 1000;

}  // namespace

ConsoleStatus::ConsoleStatus(CQuenbelDoc* doc, CQuenbelView* view, QStatusBar* bar, QObject* parent)
    : QObject(parent), m_doc(doc), m_view(view), m_bar(bar) {
  connect(&m_poll, &QTimer::timeout, this, &ConsoleStatus::updateBusy);
  m_poll.start(POLL_MS);
}

void ConsoleStatus::addConsoleActions(QAction* copy, QAction* paste, QMenu* viewMenu) {
  connect(copy, &QAction::triggered, m_view, &CQuenbelView::copySelection);
  connect(m_view, &CQuenbelView::selectionChanged, copy, &QAction::setEnabled);
  connect(paste, &QAction::triggered, m_view, &CQuenbelView::paste);
  const auto updatePaste = [this, paste] {
    // Paste is enabled only while a program runs and the clipboard holds text; this is worked out
    // again on each clipboard change and each program opening.
    paste->setEnabled(m_doc->run() && !QApplication::clipboard()->text().isEmpty());
  };
  connect(QApplication::clipboard(), &QClipboard::dataChanged, paste, updatePaste);
  connect(m_doc, &CQuenbelDoc::programOpened, paste, updatePaste);

  viewMenu->addSeparator();
  const struct {
    const char* text;
    QList<QKeySequence> keys;
    void (CQuenbelView::*act)();
  } zooms[] = {{"拡大(&I)", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &CQuenbelView::zoomIn},
               {"縮小(&O)", {QKeySequence::ZoomOut}, &CQuenbelView::zoomOut},
               {"実際のサイズ(&A)", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &CQuenbelView::zoomActualSize}};
  for (const auto& zoom : zooms) {
    auto* action = new QAction(QString::fromUtf8(zoom.text), viewMenu);
    action->setShortcuts(zoom.keys);
    connect(action, &QAction::triggered, m_view, zoom.act);
    viewMenu->addAction(action);
    // Added to the view as well as to the menu, so its shortcut also acts through the view.
    m_view->addAction(action);
  }
  // The saved zoom is applied before zoomChanged is connected, so applying it does not write the
  // same value back to the settings.
  m_view->setZoom(window_settings::zoom());
  connect(m_view, &CQuenbelView::zoomChanged, this, [](double zoom) { window_settings::setZoom(zoom); });

  auto* clear = new QAction(QStringLiteral("クリア(&L)"), viewMenu);
  clear->setShortcut(Qt::CTRL | Qt::Key_L);
  clear->setStatusTip(QStringLiteral("コンソールと図の表示を消します (保存される内容は残ります)"));
  connect(clear, &QAction::triggered, m_view, &CQuenbelView::clearView);
  viewMenu->addAction(clear);
  m_view->addAction(clear);
}

// A query runs while the interpreter has a run and is not waiting for a line.
void ConsoleStatus::updateBusy() {
  const bool busy = m_doc->run() && !m_doc->channel().waiting();
  if (!busy) {
    // Invalidated so that the next busy tick starts a fresh count from zero.
    m_busySince.invalidate();
    if (m_showing) m_bar->clearMessage();
    m_showing = false;
    return;
  }
  if (!m_busySince.isValid()) m_busySince.start();
  const qint64 elapsed = m_busySince.elapsed();
  // Quiet for the first second, so a query that ends within it shows nothing; the count begins at
  // the first busy tick, so it can start up to 250 ms late, and 1,000 to 1,999 ms shows 1 second.
  if (elapsed < BUSY_AFTER_MS) return;
  m_bar->showMessage(QStringLiteral("実行中 (%1 秒) — Esc または Ctrl+C で中断します。入力した行は実行が終わるまで待ちます")
                         .arg(elapsed / 1000));
  m_showing = true;
}

// What the frame shows and offers about the console: Edit > Copy and Paste
// enabled when they can act, View > Zoom and Clear, and in the status bar,
// while a query runs for more than a second, its running time and how to
// interrupt it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAction;
class QMenu;
class QStatusBar;
class CQuenbelDoc;
class CQuenbelView;

class ConsoleStatus : public QObject {
  Q_OBJECT

 public:
  ConsoleStatus(CQuenbelDoc* doc, CQuenbelView* view, QStatusBar* bar, QObject* parent);

  // Copy and Paste act on the console; the zoom steps and Clear join the
  // View menu, and the zoom of the last run comes back.
  void addConsoleActions(QAction* copy, QAction* paste, QMenu* viewMenu);

 private:
  void updateBusy();

  CQuenbelDoc* m_doc;
  CQuenbelView* m_view;
  QStatusBar* m_bar;
  QTimer m_poll;
  QElapsedTimer m_busySince;
  bool m_showing = false;
};

#include "app/console_focus.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace {

// Moving from one menu to the next (arrow keys) closes one popup and opens
// another; only when none is open any more is the menu work done.
void giveBackWhenMenusClosed(QMenuBar* menus, QWidget* console) {
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus == menus) console->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void keepKeyboardOnConsole(QMainWindow* frame, QWidget* console) {
  const QPointer<QMenuBar> menus = frame->menuBar();
  for (QMenu* menu : menus->findChildren<QMenu*>()) {
    QObject::connect(menu, &QMenu::aboutToHide, console, [menus, console] {
      QTimer::singleShot(0, console, [menus, console] {
        if (menus) giveBackWhenMenusClosed(menus, console);
      });
    });
  }
  // A dialog hands focus back to the widget that had it when it opened, which
  // after menu work can be the menu bar.
  QObject::connect(qApp, &QApplication::focusChanged, console, [menus, console](QWidget* old, QWidget* now) {
    if (now && now == menus && (!old || old->window() != now->window())) console->setFocus(Qt::OtherFocusReason);
  });
}

// Entry point of the desktop window `quenbel`: options that need no display are
// answered first, then the application runs its window.
#include <QIcon>

#include "app/quenbel_app.h"

int main(int argc, char** argv) {
  CQuenbelApp::answerInfoOptions(argc, argv);
  CQuenbelApp app(argc, argv);
  // The icon is compiled into this program (app/desktop/quenbel.qrc); the
  // desktop file name lets a Wayland session match the window to its menu entry.
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/quenbel-48.png"));
  icon.addFile(QStringLiteral(":/icons/quenbel-256.png"));
  CQuenbelApp::setWindowIcon(icon);
  CQuenbelApp::setDesktopFileName(QStringLiteral("quenbel"));
  return app.run();
}

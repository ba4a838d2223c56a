// Entry point of the desktop window `quenbel`: options that need no display are
// answered first, then the application runs its window.
#include "app/quenbel_app.h"

int main(int argc, char** argv) {
  CQuenbelApp::answerInfoOptions(argc, argv);
  CQuenbelApp app(argc, argv);
  return app.run();
}

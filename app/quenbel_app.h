// The application object: command-line options, the application's icon, the
// file-line count shared by every opened program file, and the main window.
#pragma once

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIcon>

#include <memory>

class CMainFrame;

class CQuenbelApp : public QApplication {
  Q_OBJECT

 public:
  CQuenbelApp(int& argc, char** argv);
  ~CQuenbelApp() override;

  // The icon of the window and of the About box, compiled in from app/desktop/icons.
  static QIcon applicationIcon();

  // Qt's own dialogs (file choosers, printing, message box buttons) in
  // Japanese, as the menus are, when Qt's translations are installed.
  static void installDialogTranslations(QCoreApplication& application);

  // Declares the options; --trace is returned for querying.
  static QCommandLineOption describeOptions(QCommandLineParser& parser);
  // Answers --help and --version without a display; returns only when neither is given.
  static void answerInfoOptions(int argc, char** argv);

  // Parses the command line, shows the main window and runs the event loop;
  // returns the exit status.
  int run();

 private:
  int m_fileLineCount = 0;   // line feeds of every program file opened in this run
  std::unique_ptr<CMainFrame> m_mainFrame;
};

// Start-up of the desktop application: options, settings names, the main
// window, and the file named on the command line.
#include "app/quenbel_app.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "app/main_frame.h"
#include "app/window_settings.h"
#include "app/quenbel_doc.h"

namespace {

void nameApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Quenbel"));
  QCoreApplication::setApplicationName(QStringLiteral("Quenbel"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

}  // namespace

// The desktop file name lets a Wayland session match the window to its menu entry.
CQuenbelApp::CQuenbelApp(int& argc, char** argv) : QApplication(argc, argv) {
  nameApplication();
  setWindowIcon(applicationIcon());
  setDesktopFileName(QStringLiteral("quenbel"));
}

void CQuenbelApp::installDialogTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(translator);
  else
    delete translator;
}

QIcon CQuenbelApp::applicationIcon() {
  QIcon icon;
  for (int size : {48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/quenbel-%1.png").arg(size));
  return icon;
}

QCommandLineOption CQuenbelApp::describeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Quenbel: the Korvalen interpreter's desktop window.\n\n"
                     "Exit status: 0 when the window is closed, 1 when the program ends on an exhausted\n"
                     "resource or the file cannot be opened, 2 for a usage error."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Write the engine's trace to standard error."));
  parser.addOption(trace);
  parser.addOption(QCommandLineOption(QStringLiteral("reset-settings"),
                                      QStringLiteral("Forget the stored window size, zoom and recent files.")));
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Program file to open."), QStringLiteral("[file]"));
  return trace;
}

// Help and version text must work without a display, so they are answered
// before the window system is started.
void CQuenbelApp::answerInfoOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"-h", "--help", "-v", "--version", "--help-all"}) {
      if (std::strcmp(argv[i], option) != 0) continue;
      QCoreApplication core(argc, argv);
      nameApplication();
      QCommandLineParser parser;
      describeOptions(parser);
      // Options of the window system (-platform and the like) are unknown
      // here; they must not stop the help or the version from showing.
      parser.parse(QCoreApplication::arguments());
      if (parser.isSet(QStringLiteral("help-all"))) parser.process(core);
      if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
      parser.showHelp(0);
    }
  }
}

CQuenbelApp::~CQuenbelApp() = default;

int CQuenbelApp::run() {
  QCommandLineParser parser;
  const QCommandLineOption trace = describeOptions(parser);
  // Qt has taken its own options (-platform and the like) out of arguments()
  // by now, so whatever the parser rejects is a usage error of ours.
  if (!parser.parse(arguments())) {
    std::fprintf(stderr, "quenbel: %s\nTry 'quenbel --help' for the options.\n", qPrintable(parser.errorText()));
    return 2;
  }

  // After the command line: its errors stay in the terminal's English.
  installDialogTranslations(*this);
  if (parser.isSet(QStringLiteral("reset-settings"))) window_settings::reset();
  m_mainFrame = std::make_unique<CMainFrame>(m_fileLineCount, parser.isSet(trace));
  connect(m_mainFrame->document(), &CQuenbelDoc::runEnded, this, [](int status) { QCoreApplication::exit(status); });
  m_mainFrame->show();
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty() && !m_mainFrame->loadFile(files.first())) return 1;
  const int status = exec();
  m_mainFrame.reset();
  return status;
}

// The main window: menus, accelerators, toolbar and status bar around the
// console view, the file commands with their recent-file list, and printing.
#pragma once

#include <QMainWindow>
#include <QPrinter>

#include <array>

#include "app/print_layout.h"
#include "app/window_settings.h"

class QAction;
class QMenu;
class QToolBar;
class CQuenbelDoc;
class CQuenbelView;
class ScorePlayer;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:

  CMainFrame(int& fileLineCount, bool trace, QWidget* parent = nullptr);

  CQuenbelDoc* document() const { return m_doc; }
  CQuenbelView* view() const { return m_view; }
  ScorePlayer* player() const { return m_player; }
  // Opens a program file, reporting a failure in a message box.
  bool loadFile(const QString& path);
  // Paints the console and drawings onto the printer's pages, top to bottom,
  // laid out as the print dialog's options last said.
  void printDocument(QPrinter* printer);
  PrintFit printFit() const { return m_printFit; }
  void setPrintFit(PrintFit fit) { m_printFit = fit; }

 public slots:
  void newFile();
  void openFile();
  bool saveFile();
  bool saveFileAs();
  void printFile();
  void previewPrint();
  void setUpPrinter();
  void exportFile();
  void showAbout();
  void runWizard();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void openRecentFile();

 private:
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void rememberRecentFile(const QString& path);
  void updateRecentFileActions();
  void updateTitle();
  bool writeFile(const QString& path);

  CQuenbelDoc* m_doc;
  CQuenbelView* m_view;
  QPrinter m_printer;
  QString m_functionName;   // the Wizard's last function name
  PrintFit m_printFit = PrintFit::FitWidth;

  QAction* m_newAction = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_saveAsAction = nullptr;
  QAction* m_exportAction = nullptr;
  QAction* m_printAction = nullptr;
  QAction* m_previewAction = nullptr;
  QAction* m_printerSetupAction = nullptr;
  QAction* m_exitAction = nullptr;
  QAction* m_undoAction = nullptr;
  QAction* m_cutAction = nullptr;
  QAction* m_copyAction = nullptr;
  QAction* m_pasteAction = nullptr;
  QAction* m_aboutAction = nullptr;
  QAction* m_wizardAction = nullptr;
  QAction* m_demoAction = nullptr;
  QAction* m_recentPlaceholder = nullptr;
  std::array<QAction*, window_settings::RECENT_FILE_COUNT> m_recentActions{};
  QMenu* m_viewMenu = nullptr;
  QToolBar* m_toolBar = nullptr;
  ScorePlayer* m_player = nullptr;
};

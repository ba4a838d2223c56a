// The main window assembled step by step: actions, menus with the Japanese
// labels, the toolbar with tool tips, and the status bar with its indicators.
#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "app/console_focus.h"
#include "app/console_status.h"
#include "app/dialogs.h"
#include "app/export.h"
#include "app/print_document.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/score_player.h"
#include "app/toolbar_icons.h"

// Members are built in declaration order, so m_doc exists before m_view is made on it; the
// document is parented to this frame, and fileLineCount is handed on by reference.
CMainFrame::CMainFrame(int& fileLineCount, bool trace, QWidget* parent)
    : QMainWindow(parent), m_doc(new CQuenbelDoc(fileLineCount, trace, this)), m_view(new CQuenbelView(m_doc)) {
  setCentralWidget(m_view);
  // The order matters: createMenus and createToolBar add the actions made here, createMenus makes
  // m_viewMenu, and createToolBar and createStatusBar then add their toggles to that menu.
  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  // The recent-file actions start hidden; this gives them the stored paths and shows the
  // placeholder only when there are none.
  updateRecentFileActions();
  updateTitle();
  resize(800, 600);
  // resize is the default; restoreGeometry replaces it when the settings hold a saved geometry,
  // and leaves it when they do not.
  restoreGeometry(window_settings::geometry());
  m_view->setFocus();
  keepKeyboardOnConsole(this, m_view);
  // ConsoleStatus and ScorePlayer come last because they add to m_viewMenu and, for the player, to
  // m_toolBar, which exist only after the create steps; exportFile needs m_player for its tempo.
  auto* status = new ConsoleStatus(m_doc, m_view, statusBar(), this);
  status->addConsoleActions(m_copyAction, m_pasteAction, m_viewMenu);
  m_player = new ScorePlayer(m_doc, m_view, statusBar(), this);
  m_player->addPlayActions(m_toolBar, m_viewMenu);
}

void CMainFrame::createActions() {
  // The label carries the mnemonic (&N); the tool tip repeats it without the mnemonic, for the
  // toolbar button.
  m_newAction = new QAction(toolbarIcon(ToolbarIcon::New), QStringLiteral("新規作成(&N)"), this);
  m_newAction->setShortcut(Qt::CTRL | Qt::Key_N);
  m_newAction->setToolTip(QStringLiteral("新規作成"));
  connect(m_newAction, &QAction::triggered, this, &CMainFrame::newFile);

  m_openAction = new QAction(toolbarIcon(ToolbarIcon::Open), QStringLiteral("開く(&O)..."), this);
  m_openAction->setShortcut(Qt::CTRL | Qt::Key_O);
  m_openAction->setToolTip(QStringLiteral("開く"));
  connect(m_openAction, &QAction::triggered, this, &CMainFrame::openFile);

  m_saveAction = new QAction(toolbarIcon(ToolbarIcon::Save), QStringLiteral("上書き保存(&S)"), this);
  m_saveAction->setShortcut(Qt::CTRL | Qt::Key_S);
  m_saveAction->setToolTip(QStringLiteral("上書き保存"));
  connect(m_saveAction, &QAction::triggered, this, &CMainFrame::saveFile);

  // Save As has no icon or shortcut and is reached only from the menu.
  m_saveAsAction = new QAction(QStringLiteral("名前を付けて保存(&A)..."), this);
  connect(m_saveAsAction, &QAction::triggered, this, &CMainFrame::saveFileAs);

  m_exportAction = new QAction(QStringLiteral("ｴｸｽﾎﾟｰﾄ(&E)..."), this);
  connect(m_exportAction, &QAction::triggered, this, &CMainFrame::exportFile);

  m_printAction = new QAction(toolbarIcon(ToolbarIcon::Print), QStringLiteral("印刷(&P)..."), this);
  m_printAction->setShortcut(Qt::CTRL | Qt::Key_P);
  m_printAction->setToolTip(QStringLiteral("印刷"));
  connect(m_printAction, &QAction::triggered, this, &CMainFrame::printFile);

  m_previewAction = new QAction(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)"), this);
  connect(m_previewAction, &QAction::triggered, this, &CMainFrame::previewPrint);

  m_printerSetupAction = new QAction(QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)..."), this);
  connect(m_printerSetupAction, &QAction::triggered, this, &CMainFrame::setUpPrinter);

  m_exitAction = new QAction(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), this);
  // Exit goes through close, so closeEvent still saves the geometry and closes the run.
  connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

  // The edit commands have nothing to act on in the console; they stay greyed.
  m_undoAction = new QAction(QStringLiteral("元に戻す(&U)"), this);
  m_undoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  m_cutAction = new QAction(toolbarIcon(ToolbarIcon::Cut), QStringLiteral("切り取り(&T)"), this);
  m_cutAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
  m_cutAction->setToolTip(QStringLiteral("切り取り"));
  m_copyAction = new QAction(toolbarIcon(ToolbarIcon::Copy), QStringLiteral("ｺﾋﾟｰ(&C)"), this);
  m_copyAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  m_copyAction->setToolTip(QStringLiteral("ｺﾋﾟｰ"));
  m_pasteAction = new QAction(toolbarIcon(ToolbarIcon::Paste), QStringLiteral("貼り付け(&P)"), this);
  m_pasteAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  m_pasteAction->setToolTip(QStringLiteral("貼り付け"));
  // Each of the four edit actions is disabled here, whatever shortcuts it holds.
  for (QAction* action : {m_undoAction, m_cutAction, m_copyAction, m_pasteAction}) action->setEnabled(false);

  m_aboutAction = new QAction(toolbarIcon(ToolbarIcon::About), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Quenbel) (&A)..."), this);
  m_aboutAction->setToolTip(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  connect(m_aboutAction, &QAction::triggered, this, &CMainFrame::showAbout);

  m_wizardAction = new QAction(QStringLiteral("ウィザード"), this);
  connect(m_wizardAction, &QAction::triggered, this, &CMainFrame::runWizard);
  // Demo is on the menu and does nothing.
  m_demoAction = new QAction(QStringLiteral("デモ"), this);

  // Shown in the file menu, greyed, only while the recent list is empty.
  m_recentPlaceholder = new QAction(QStringLiteral("最新のﾌｧｲﾙ"), this);
  m_recentPlaceholder->setEnabled(false);
  // The reference fills the array in place; every slot shares one slot function, which finds the
  // path in the triggering action's data.
  for (QAction*& action : m_recentActions) {
    action = new QAction(this);
    action->setVisible(false);
    connect(action, &QAction::triggered, this, &CMainFrame::openRecentFile);
  }
}

void CMainFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  file->addActions({m_newAction, m_openAction, m_saveAction, m_saveAsAction});
  file->addSeparator();
  file->addAction(m_exportAction);
  file->addSeparator();
  file->addActions({m_printAction, m_previewAction, m_printerSetupAction});
  file->addSeparator();
  file->addAction(m_recentPlaceholder);
  // The recent files sit after the placeholder, between the printing commands and Exit.
  for (QAction* action : m_recentActions) file->addAction(action);
  file->addSeparator();
  file->addAction(m_exitAction);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  edit->addAction(m_undoAction);
  edit->addSeparator();
  edit->addActions({m_cutAction, m_copyAction, m_pasteAction});

  // Left empty here; the toolbar and status-bar toggles, ConsoleStatus and the player fill it
  // later.
  m_viewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  help->addAction(m_aboutAction);

  QMenu* wizard = menuBar()->addMenu(QStringLiteral("ウィザード"));
  wizard->addActions({m_wizardAction, m_demoAction});
}

void CMainFrame::createToolBar() {
  m_toolBar = addToolBar(QStringLiteral("ﾂｰﾙ ﾊﾞｰ"));
  m_toolBar->setObjectName(QStringLiteral("toolBar"));
  // Buttons of 16-pixel icons, the grid our own icons are drawn on.
  m_toolBar->setIconSize(QSize(16, 16));
  m_toolBar->addActions({m_newAction, m_openAction, m_saveAction});
  m_toolBar->addSeparator();
  m_toolBar->addActions({m_cutAction, m_copyAction, m_pasteAction});
  m_toolBar->addSeparator();
  m_toolBar->addActions({m_printAction, m_aboutAction});

  // Its checked state follows the toolbar's visibility, so hiding the toolbar by other means also
  // unticks it.
  QAction* toggle = m_toolBar->toggleViewAction();
  toggle->setText(QStringLiteral("ﾂｰﾙ ﾊﾞｰ(&T)"));
  m_viewMenu->addAction(toggle);
}

void CMainFrame::createStatusBar() {
  QStatusBar* bar = statusBar();
  // A normal widget of the bar: a temporary message (an opened file's name, a
  // status tip) hides it, and it shows again when the message ends.
  bar->addWidget(new QLabel(QStringLiteral("ﾚﾃﾞｨ")), 1);
  // Lock-key states cannot be read portably; the indicators stay greyed.
  for (const char* name : {"KANA", "CAP", "NUM", "SCRL"}) {
    auto* indicator = new QLabel(QString::fromLatin1(name));
    indicator->setEnabled(false);
    // Permanent widgets stay visible while a temporary message shows.
    bar->addPermanentWidget(indicator);
  }
  auto* toggle = new QAction(QStringLiteral("ｽﾃｰﾀｽ ﾊﾞｰ(&S)"), this);
  toggle->setCheckable(true);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, bar, &QWidget::setVisible);
  m_viewMenu->addAction(toggle);
}

// Only the file path is cleared here; the title falls back to the bare product name.
void CMainFrame::newFile() { m_doc->setFilePath(QString()); updateTitle(); }

void CMainFrame::openFile() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("開く"));
  // A cancelled dialog returns an empty path, and nothing is loaded.
  if (!path.isEmpty()) loadFile(path);
}

void CMainFrame::openRecentFile() {
  // sender() is the recent-file action that was triggered; its data is the absolute path set by
  // updateRecentFileActions.
  if (auto* action = qobject_cast<QAction*>(sender())) loadFile(action->data().toString());
}

bool CMainFrame::loadFile(const QString& path) {
  QString failure;
  // The document fills in failure, and it is shown as it stands.
  if (!m_doc->openFile(path, &failure)) {
    QMessageBox::warning(this, QStringLiteral("Quenbel"), failure);
    return false;
  }
  // Only a successful open is remembered; the status message gives the bare file name for two
  // seconds.
  rememberRecentFile(path);
  updateTitle();
  statusBar()->showMessage(QFileInfo(path).fileName(), 2000);
  return true;
}

bool CMainFrame::saveFile() {
  // A document never saved has no path, so it goes through Save As.
  if (m_doc->filePath().isEmpty()) return saveFileAs();
  return writeFile(m_doc->filePath());
}

bool CMainFrame::saveFileAs() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), m_doc->filePath());
  // A cancelled dialog gives an empty path, and the && then returns false without writing.
  return !path.isEmpty() && writeFile(path);
}

bool CMainFrame::writeFile(const QString& path) {
  if (!m_doc->saveFile(path)) {
    QMessageBox::warning(this, QStringLiteral("Quenbel"), QStringLiteral("%1 に保存できません。").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  rememberRecentFile(path);
  updateTitle();
  return true;
}

void CMainFrame::rememberRecentFile(const QString& path) {
  QStringList files = window_settings::recentFiles();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Storing absolute paths and removing before prepending moves a file already listed to the front
  // instead of listing it twice.
  files.removeAll(absolute);
  files.prepend(absolute);
  window_settings::setRecentFiles(files);
  updateRecentFileActions();
}

// A file's name, with its folder when another recent file has the same name.
void CMainFrame::updateRecentFileActions() {
  const QStringList files = window_settings::recentFiles();
  // Every slot is visited, so slots past the end of the list are hidden again after the list
  // shrinks.
  for (int i = 0; i < window_settings::RECENT_FILE_COUNT; ++i) {
    QAction* action = m_recentActions[i];
    action->setVisible(i < files.size());
    if (i >= files.size()) continue;
    const QFileInfo file(files[i]);
    // The count includes the file itself, so more than one means another file shares the name:
    // /a/x.qb and /b/x.qb show as "x.qb (/a)" and "x.qb (/b)".
    const bool shared = std::count_if(files.begin(), files.end(), [&](const QString& other) {
                          return QFileInfo(other).fileName() == file.fileName();
                        }) > 1;
    const QString shown = shared ? QStringLiteral("%1 (%2)").arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()))
                                 : file.fileName();
    // The 1-based number doubles as the mnemonic, as in "&1 x.qb".
    action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    action->setData(files[i]);
  }
  m_recentPlaceholder->setVisible(files.isEmpty());
}

void CMainFrame::updateTitle() {
  const QString path = m_doc->filePath();
  // For example, /songs/tune.qb gives "tune.qb - Quenbel".
  setWindowTitle(path.isEmpty() ? QStringLiteral("Quenbel") : QStringLiteral("%1 - Quenbel").arg(QFileInfo(path).fileName()));
}

// This serves both printFile and the preview's paintRequested, and it reads m_printFit at each
// call, so a changed option takes effect.
void CMainFrame::printDocument(QPrinter* printer) { printView(printer, m_view, m_doc->filePath(), m_printFit); }

void CMainFrame::printFile() {
  QPrintDialog dialog(&m_printer, this);
  // The options page writes the choice straight into m_printFit while the dialog is open.
  dialog.setOptionTabs({createPrintOptions(m_printFit)});
  // m_printer is a member, so the choices made in the print, preview and page-setup dialogs carry
  // over from one to the next.
  if (dialog.exec() == QDialog::Accepted) printDocument(&m_printer);
}

void CMainFrame::previewPrint() {
  QPrintPreviewDialog preview(&m_printer, this);
  addPreviewOptions(preview, m_printFit);
  // The preview paints through printDocument into its own printer each time it redraws.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, &CMainFrame::printDocument);
  preview.exec();
}

void CMainFrame::setUpPrinter() {
  QPageSetupDialog dialog(&m_printer, this);
  dialog.exec();
}

void CMainFrame::exportFile() { exportDocument(this, {m_view, m_doc, m_player->tempo()}); }

void CMainFrame::showAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

void CMainFrame::runWizard() {
  // The wizard starts from the last accepted function name; a cancelled run leaves it unchanged.
  WizardDialog dialog(m_doc, m_functionName, this);
  if (dialog.exec() == QDialog::Accepted) m_functionName = dialog.functionName();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The close is always accepted; the geometry is stored first so the next start restores it.
  window_settings::setGeometry(saveGeometry());
  m_doc->closeRun();
  event->accept();
}

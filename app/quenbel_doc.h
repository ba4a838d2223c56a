// The document: the session that outlives interpreter runs, the run over the
// opened program file, and the saving of the recorded input lines.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "app/window_front_end.h"
#include "toplevel/interpreter_run.h"
#include "toplevel/session.h"

class CQuenbelDoc : public QObject {
  Q_OBJECT

 public:
  // fileLineCount is the application's count of line feeds over every opened file.
  CQuenbelDoc(int& fileLineCount, bool trace, QObject* parent = nullptr);
  ~CQuenbelDoc() override;

  // Starts a fresh interpreter run over the file, stopping the one before.
  // False when the file cannot be read or run; `failure`, when given, then
  // receives the reason to show.
  bool openFile(const QString& path, QString* failure = nullptr);
  // Writes every recorded input line ended by CR LF, then one more CR LF.
  bool saveFile(const QString& path);
  // Stops the running interpreter, even in the middle of a query.
  void closeRun();
  // Appends the skeleton clauses for name to the recorded input lines and shows
  // the new lines on the console. name is UTF-8.
  void generateWizardCode(const QString& name);

  kvl::Session& session() { return m_session; }
  // The heap of the runs started from now on (tests make it small).
  void setHeapLimits(kvl::HeapLimits limits) { m_heapLimits = limits; }
  kvl::InterpreterRun* run() { return m_run.get(); }
  // Where the window's lines, clicks, ticks and grid commits go.
  kvl::InputChannel& channel() { return m_frontEnd.channel(); }
  // The interpreter asked for a further line of a clause begun before.
  bool continuingClause() const { return m_frontEnd.continuingClause(); }
  bool isProgramLoaded() const { return m_programLoaded; }
  const QString& filePath() const { return m_path; }
  void setFilePath(const QString& path) { m_path = path; }
  int scrollHeight() const { return m_scrollHeight; }

 signals:
  void programOpened();
  void repaintRequested();
  void scrollRequested(int x, int y);
  void inputStateChanged();
  void runEnded(int status);

 private:
  int& m_fileLineCount;
  kvl::Session m_session;
  WindowFrontEnd m_frontEnd;
  std::unique_ptr<kvl::InterpreterRun> m_run;
  std::atomic<int> m_endStatus{0};   // set by the interpreter thread before it posts the end
  QString m_path;
  bool m_programLoaded = false;
  int m_scrollHeight = 0;             // set at open: (file-line count + 9) x 24
  kvl::HeapLimits m_heapLimits;
};

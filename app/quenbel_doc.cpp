// Opening a program file starts an interpreter run on its own thread; saving
// writes back the lines the interpreter has read, each ended by CR LF.
#include "app/quenbel_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <string>

#include "app/wizard_code.h"
#include "reader/file_output.h"
#include "reader/input_file.h"
#include "reader/text_encoding.h"

CQuenbelDoc::CQuenbelDoc(int& fileLineCount, bool trace, QObject* parent)
    : QObject(parent),
      m_fileLineCount(fileLineCount),
      m_frontEnd(this,
                 {[this] { emit repaintRequested(); }, [this](int x, int y) { emit scrollRequested(x, y); }},
                 trace) {
  m_frontEnd.channel().set_wakeup(
      [this] { QMetaObject::invokeMethod(this, [this] { emit inputStateChanged(); }, Qt::QueuedConnection); });
}

CQuenbelDoc::~CQuenbelDoc() { closeRun(); }

bool CQuenbelDoc::openFile(const QString& path, QString* failure) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    if (failure) *failure = QStringLiteral("%1 を開けません。").arg(QDir::toNativeSeparators(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  m_fileLineCount += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
  m_scrollHeight = (m_fileLineCount + 9) * 24;

  closeRun();
  m_frontEnd.allowMessageBoxes();
  m_run = std::make_unique<kvl::InterpreterRun>(m_frontEnd, m_session, m_frontEnd.channel(), m_heapLimits);
  auto program = std::make_unique<kvl::InputFile>(QFileInfo(path).fileName().toStdString(),
                                                  std::string(bytes.constData(), bytes.size()));
  const bool started = m_run->start(std::move(program), [this](int status) {
    m_endStatus.store(status, std::memory_order_release);
    QMetaObject::invokeMethod(
        this, [this] { emit runEnded(m_endStatus.load(std::memory_order_acquire)); }, Qt::QueuedConnection);
  });
  if (!started) {
    m_run.reset();
    if (failure) *failure = QStringLiteral("メモリが足りません。%1 を実行できません。").arg(QDir::toNativeSeparators(path));
    return false;
  }
  m_path = path;
  m_programLoaded = true;
  emit programOpened();
  return true;
}

void CQuenbelDoc::closeRun() {
  if (!m_run) return;
  // A message box the interpreter waits on would otherwise keep stop() waiting.
  m_frontEnd.releaseWaiters();
  m_run->stop();
  m_run.reset();
}

// The file is written whole or not at all: a failed save leaves the previous
// file as it was, and a failure anywhere (a full disk, a device that takes no
// more) is reported.
bool CQuenbelDoc::saveFile(const QString& path) {
  std::string out;
  for (const kvl::ConsoleLine* line = m_session.recorded_input.first(); line; line = kvl::LineList::next(*line)) {
    const std::string& text = line->text;
    out.append(text, 0, std::min(text.find('\n'), text.size()));
    out.append("\r\n");
  }
  out.append("\r\n");
  std::string error;
  if (!kvl::write_whole_file(QFile::encodeName(path).toStdString(), out, error)) return false;
  m_path = path;
  return true;
}

void CQuenbelDoc::generateWizardCode(const QString& name) {
  const kvl::ConsoleLine* mark = nullptr;
  for (const kvl::ConsoleLine* line = m_session.recorded_input.first(); line; line = kvl::LineList::next(*line))
    mark = line;
  kvl::generate_wizard_code(m_session, kvl::utf8_to_cp932(name.toStdString()));
  for (const kvl::ConsoleLine* line = mark ? kvl::LineList::next(*mark) : m_session.recorded_input.first(); line;
       line = kvl::LineList::next(*line)) {
    m_session.console_lines.append(line->text);
    m_session.outputLineCount.fetch_add(1, std::memory_order_relaxed);
  }
  emit repaintRequested();
}

/*
 * Keeps entered lines in memory as code page 932 and on disk as UTF-8, converting at each load and
 * save, and walks them for Up and Down. add ends any walk and rewrites the whole file. older
 * starts a walk at the newest end and remembers the typed prefix; newer walks back toward the
 * newest until it hands that prefix back.
 */
#include "app/input_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "reader/text_encoding.h"

InputHistory::InputHistory(QString path) : m_path(std::move(path)) {
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    // A line of 64 KiB or more is read in pieces, each kept as an entry of its own.
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) m_lines.push_back(kvl::utf8_to_cp932(line.toStdString()));
  }
  // Only the newest MAX_LINES are kept: of 1,200 lines read, the first 200 are dropped.
  if (m_lines.size() > MAX_LINES) m_lines.erase(m_lines.begin(), m_lines.end() - MAX_LINES);
}

QString InputHistory::defaultPath() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/quenbel/history");
}

void InputHistory::add(const std::string& line) {
  m_walking = false;
  if (line.empty() || (!m_lines.empty() && m_lines.back() == line)) return;
  m_lines.push_back(line);
  if (m_lines.size() > MAX_LINES) m_lines.erase(m_lines.begin());
  save();
}

std::optional<std::string> InputHistory::older(const std::string& typed) {
  if (!m_walking) {
    m_walking = true;
    m_at = m_lines.size();
    m_typed = typed;
  }
  // i-- > 0 tests before it steps, so the first index checked is m_at - 1 and the loop stops at 0
  // without wrapping; an empty prefix matches every line.
  for (std::size_t i = m_at; i-- > 0;) {
    if (m_lines[i].compare(0, m_typed.size(), m_typed) == 0) {
      m_at = i;
      return m_lines[i];
    }
  }
  return std::nullopt;
}

std::optional<std::string> InputHistory::newer() {
  if (!m_walking) return std::nullopt;
  for (std::size_t i = m_at + 1; i < m_lines.size(); ++i) {
    if (m_lines[i].compare(0, m_typed.size(), m_typed) == 0) {
      m_at = i;
      return m_lines[i];
    }
  }
  // Past the newest match the walk ends and the typed prefix comes back, so the line reads as it
  // did before the walk began.
  m_walking = false;
  return m_typed;
}

// Written to a new file that then replaces the old one, so that a crash while
// saving never leaves half a history.
void InputHistory::save() const {
  // An empty path keeps the history in memory only.
  if (m_path.isEmpty()) return;
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  QSaveFile file(m_path);
  if (!file.open(QIODevice::WriteOnly)) return;
  for (const std::string& line : m_lines) {
    file.write(QByteArray::fromStdString(kvl::cp932_to_utf8(line)));
    file.write("\n", 1);
  }
  file.commit();
}

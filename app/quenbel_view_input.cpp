// The console view's typed input: editing keys, history, input-method text,
// paste, and handing finished lines to the interpreter in order. Lines
// entered while a query runs wait their turn; none is dropped or joined.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/console_rows.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "reader/input_file.h"
#include "reader/text_encoding.h"
#include "toplevel/interpreter_run.h"

namespace {

// Typed text as it may stand in the line: tabs and printable characters.
std::string typedBytes(const QString& text) {
  QString kept;
  for (QChar c : text)
    if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f)) kept.append(c);
  return kvl::utf8_to_cp932(kept.toStdString());
}

}  // namespace

// Keys that edit the line, walk the history or move the view; true when the
// key was one of them.
bool CQuenbelView::editKey(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Left: control ? m_line.wordLeft() : m_line.left(); break;
    case Qt::Key_Right: control ? m_line.wordRight() : m_line.right(); break;
    case Qt::Key_Delete: m_line.deleteForward(); break;
    case Qt::Key_Backspace: m_line.backspace(); break;
    case Qt::Key_Up:
      if (const std::optional<std::string> line = m_history.older(m_line.text())) m_line.replace(*line);
      return true;
    case Qt::Key_Down:
      if (const std::optional<std::string> line = m_history.newer()) m_line.replace(*line);
      return true;
    case Qt::Key_Home: m_line.home(); break;
    case Qt::Key_End: m_line.end(); break;
    case Qt::Key_Insert:
      if (!shift) return false;
      paste();
      return true;
    default:
      if (!control || shift) return false;
      switch (event->key()) {
        case Qt::Key_A: m_line.home(); break;
        case Qt::Key_E: m_line.end(); break;
        case Qt::Key_K: m_line.killToEnd(); break;
        case Qt::Key_U: m_line.killToStart(); break;
        case Qt::Key_Y: m_line.yank(); break;
        case Qt::Key_V: paste(); return true;
        default: return false;
      }
  }
  m_history.endWalk();
  return true;
}

void CQuenbelView::keyPressEvent(QKeyEvent* event) {
  kvl::InterpreterRun* run = m_doc->run();
  if (!run) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const bool control = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Ctrl+C copies a selection, and otherwise interrupts as Esc does.
  const bool copyKey = control && event->key() == Qt::Key_C;
  if (copyKey && (shift || hasSelection())) {
    copySelection();
    return;
  }
  if (event->key() == Qt::Key_Escape || copyKey) {
    // While the interpreter waits there is no query to abandon.
    if (!m_doc->channel().waiting()) run->interrupt();
    return;
  }
  if (control && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
    updateScrollExtent();
    verticalScrollBar()->setValue(event->key() == Qt::Key_Home ? 0 : verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
    return;
  }
  if (editKey(event)) {
    showInputLine();
    viewport()->update();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only keys that type a character count; scrolling and modifier keys stay with the scroll area.
  if (!enter && (event->text().isEmpty() || control)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  std::string typed = m_line.text();
  const bool queuedLine = m_doc->session().type_ahead.type_into(typed);
  if (typed != m_line.text()) m_line.replace(typed);
  if (queuedLine) {
    if (!typed.empty() && typed.back() == '\n') typed.pop_back();
    m_line.replace(typed);
    commitLine(false);
  } else if (enter) {
    commitLine(true);
  } else {
    insertTyped(event->text());
  }
  showInputLine();
  viewport()->update();
}

void CQuenbelView::insertTyped(const QString& text) {
  const std::string bytes = typedBytes(text);
  if (bytes.empty()) return;
  m_history.endWalk();
  m_line.insert(bytes);
}

void CQuenbelView::inputMethodEvent(QInputMethodEvent* event) {
  if (m_doc->run() && !event->commitString().isEmpty()) {
    insertTyped(event->commitString());
    showInputLine();
    viewport()->update();
  }
  event->accept();
}

QVariant CQuenbelView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) {
    const QPoint scroll = scrollPosition();
    return QRect(zoomed(caretX()) - scroll.x(), zoomed(inputRowTop()) - scroll.y(), 1, zoomed(m_charHeight));
  }
  if (query == Qt::ImEnabled) return true;
  return QAbstractScrollArea::inputMethodQuery(query);
}

// Each line of the text is entered as if typed, in order; what follows the
// last line end stays in the input line.
void CQuenbelView::pasteText(const QString& text) {
  if (!m_doc->run() || text.isEmpty()) return;
  QString rest = text;
  rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = rest.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const std::string bytes = typedBytes(lines[i]);
    m_line.insert(cutAtCharacter(bytes, InputLine::MAX_BYTES - m_line.text().size()));
    if (i + 1 < lines.size()) commitLine(true);
  }
  showInputLine();
  viewport()->update();
}

void CQuenbelView::paste() { pasteText(QApplication::clipboard()->text()); }

// The line joins the lines waiting for the interpreter, which takes them one
// by one as it asks for a line.
void CQuenbelView::commitLine(bool typed) {
  if (typed) m_history.add(m_line.text());
  m_waitingLines.push_back(cutAtCharacter(m_line.text(), kvl::LINE_CHARS_MAX));
  m_line.clear();
  offerKeptLine();
}

// Hands the oldest waiting line over once the interpreter waits for one;
// called after Enter and again at every wake-up from the interpreter thread.
void CQuenbelView::offerKeptLine() {
  kvl::InterpreterRun* run = m_doc->run();
  if (m_waitingLines.empty() || !run) return;
  if (!m_doc->channel().offer_line(m_waitingLines.front(), m_firstInputPending)) return;
  m_waitingLines.pop_front();
  m_firstInputPending = false;
  m_doc->session().outputLineCount.fetch_add(1, std::memory_order_relaxed);
  ++m_paintLineIndex;
  showInputLine();
  viewport()->update();
}

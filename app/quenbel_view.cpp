// Painting of the console view and the handling of keys, input-method text,
// clicks, the grid editor and the one-second timer. The window thread never
// touches interpreter state: it reads the session's lists and offers events.
#include "app/quenbel_view.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "app/pixel_art.h"
#include "app/quenbel_doc.h"
#include "graphics/render/render_drawing.h"
#include "reader/input_file.h"
#include "reader/text_encoding.h"
#include "toplevel/interpreter_run.h"

namespace {

constexpr std::size_t ROW_BUFFER_SIZE = 1024;
constexpr std::size_t INPUT_LINE_MAX = 1022;
constexpr int EXTENT_ROW = 24;

// A console row as painted: tabs become 8 spaces, line feeds are dropped,
// every other byte stays; the row is cut where its buffer would overflow.
QString displayRow(const std::string& text) {
  std::string row;
  for (char c : text) {
    if (c == '\n') continue;
    const std::size_t add = c == '\t' ? 8 : 1;
    if (row.size() + add >= ROW_BUFFER_SIZE) break;
    row.append(add, c == '\t' ? ' ' : c);
  }
  return QString::fromStdString(kvl::cp932_to_utf8(row));
}

// The columns a console row takes as painted: a byte is one column, so a
// double-byte character counts two, which is about its width in the font.
int displayColumns(const std::string& text) {
  std::size_t columns = 0;
  for (char c : text) {
    if (c == '\n') continue;
    const std::size_t add = c == '\t' ? 8 : 1;
    if (columns + add >= ROW_BUFFER_SIZE) break;
    columns += add;
  }
  return static_cast<int>(columns);
}

// Offset of the last character of a code page 932 text (a double-byte
// character counts as one).
std::size_t lastCharacterStart(const std::string& text) {
  std::size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += kvl::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return last;
}

// The longest prefix of at most max bytes that does not split a character.
std::string cutAtCharacter(const std::string& text, std::size_t max) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step = kvl::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return text.substr(0, std::min(i, text.size()));
}

}  // namespace

CQuenbelView::CQuenbelView(CQuenbelDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_doc(doc) {
  QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("IPAGothic")});
  m_font = QFont(QStringLiteral("Courier New"));
  m_font.setPixelSize(20);
  m_font.setStyleHint(QFont::TypeWriter);
  m_font.setFixedPitch(true);
  m_font.setWeight(QFont::Normal);
  m_charHeight = QFontMetrics(m_font).height();

  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setAutoFillBackground(false);

  connect(doc, &CQuenbelDoc::programOpened, this, &CQuenbelView::resetForProgram);
  connect(doc, &CQuenbelDoc::repaintRequested, this, &CQuenbelView::refresh);
  connect(doc, &CQuenbelDoc::scrollRequested, this, &CQuenbelView::scrollToPosition);
  connect(doc, &CQuenbelDoc::inputStateChanged, this, [this] {
    offerKeptLine();
    viewport()->update();
  });
  connect(&m_timer, &QTimer::timeout, this, &CQuenbelView::sendTick);
  m_timer.start(1000);
  updateScrollExtent();
}

QPoint CQuenbelView::scrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CQuenbelView::refresh() {
  followOutput();
  viewport()->update();
}

void CQuenbelView::scrollToPosition(int x, int y) {
  updateScrollExtent();
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
  viewport()->update();
}

void CQuenbelView::resetForProgram() {
  m_firstInputPending = true;
  m_commitKept = false;
  updateScrollExtent();
  viewport()->update();
}

// The extent holds the console rows, the input row and one row of room below
// it, and every drawing; opening a file sets a floor from the count of lines
// of every file opened so far. Its width is that of the widest row or drawing.
void CQuenbelView::updateScrollExtent() {
  const QSize page = viewport()->size();
  const int height = std::max(m_doc->scrollHeight(), contentHeight() + rowPitch());
  verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
  verticalScrollBar()->setPageStep(page.height());
  verticalScrollBar()->setSingleStep(EXTENT_ROW);
  horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - page.width()));
  horizontalScrollBar()->setPageStep(page.width());
  horizontalScrollBar()->setSingleStep(EXTENT_ROW);
}

// Output keeps the last line in view while the reader was at the end; when
// they scrolled up, or the content only now outgrows the pane, the view stays.
void CQuenbelView::followOutput() {
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum();
  updateScrollExtent();
  if (atEnd) bar->setValue(bar->maximum());
}

// Scrolls the least that shows the whole input row and the input cursor.
void CQuenbelView::showInputLine() {
  updateScrollExtent();
  const int top = rowPitch() * static_cast<int>(m_rows.size());
  const int bottom = top + rowPitch() + rowPitch();
  QScrollBar* bar = verticalScrollBar();
  const int page = viewport()->height();
  if (top < bar->value()) bar->setValue(top);
  else if (bottom > bar->value() + page) bar->setValue(bottom - page);
  const int caret = inputWidth(QFontMetrics(m_font)) + m_charHeight + 9;
  QScrollBar* across = horizontalScrollBar();
  const int width = viewport()->width();
  if (caret - m_charHeight - 9 < across->value()) across->setValue(std::max(0, caret - width));
  else if (caret > across->value() + width) across->setValue(caret - width);
}

void CQuenbelView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollExtent();
}

// The console list only grows, so the rows seen so far stay valid; only the
// new tail is walked, which keeps a paint of a very long console cheap.
// The walk stops at the count of lines when it starts: a flood appends faster
// than any walk could follow.
void CQuenbelView::catchUpRows() {
  const kvl::LineList& lines = m_doc->session().console_lines;
  const std::size_t known = static_cast<std::size_t>(lines.size());
  const kvl::ConsoleLine* next = m_rows.empty() ? lines.first() : kvl::LineList::next(*m_rows.back());
  for (; next && m_rows.size() < known; next = kvl::LineList::next(*next)) {
    m_rows.push_back(next);
    m_widestRow = std::max(m_widestRow, displayColumns(next->text));
  }
}

// The text starts 3 pixels in; the input cursor box follows the typed text.
int CQuenbelView::contentWidth() {
  catchUpRows();
  const int input = inputWidth(QFontMetrics(m_font)) + m_charHeight + 9;
  const kvl::DrawStore& drawing = m_doc->session().drawing;
  const kvl::PixelBox bounds = kvl::drawing_bounds(drawing.items(), drawing.staffs());
  const long long drawingRight = bounds.empty() ? 0 : std::min<long long>(bounds.right, kvl::RENDER_COORDINATE_LIMIT);
  const long long rows = static_cast<long long>(m_widestRow) * QFontMetrics(m_font).horizontalAdvance(QLatin1Char('0')) + 6;
  return static_cast<int>(std::max({rows, static_cast<long long>(input), drawingRight, 64LL}));
}

void CQuenbelView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  const QPoint scroll = scrollPosition();
  painter.translate(-scroll);
  paintContents(painter, QRect(scroll, viewport()->size()));
}

void CQuenbelView::paintContents(QPainter& painter, const QRect& logicalArea) {
  painter.save();
  painter.setFont(m_font);
  painter.setPen(QPen(Qt::black, 0));
  if (!m_doc->isProgramLoaded()) paintWelcome(painter);
  paintConsole(painter, logicalArea);
  m_grid.paint(painter);
  painter.drawImage(0, 0, quenbelLogo());
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(64, 0, 0, 64);

  const kvl::DrawStore& drawing = m_doc->session().drawing;
  const std::vector<kvl::DrawItem> items = drawing.items();
  const std::vector<kvl::Point> staffs = drawing.staffs();
  const kvl::PixelBox shown{logicalArea.left(), logicalArea.top(),
                            static_cast<long long>(logicalArea.left()) + logicalArea.width(),
                            static_cast<long long>(logicalArea.top()) + logicalArea.height()};
  kvl::render_drawing(painter, items, staffs, shown);
  painter.restore();
}

int CQuenbelView::contentHeight() {
  catchUpRows();
  const kvl::DrawStore& drawing = m_doc->session().drawing;
  const kvl::PixelBox bounds = kvl::drawing_bounds(drawing.items(), drawing.staffs());
  const long long drawingBottom = bounds.empty() ? 0 : std::min<long long>(bounds.bottom, kvl::RENDER_COORDINATE_LIMIT);
  const long long rowsBottom = static_cast<long long>(m_rows.size() + 1) * rowPitch();
  return static_cast<int>(std::max({rowsBottom, drawingBottom, 64LL}));
}

void CQuenbelView::paintWelcome(QPainter& painter) {
  const int ascent = QFontMetrics(m_font).ascent();
  painter.drawImage(32, 32, welcomePicture());
  painter.drawText(0, ascent, QStringLiteral("      Welcome to Korvalen!"));
  painter.drawText(0, 20 + ascent, QStringLiteral("Korvalenの世界へようこそ"));
  if (!m_doc->session().console_lines.first()) {
    painter.drawText(0, 140 + ascent, QStringLiteral("Open a file named \"Reza.kvl\"!"));
    painter.drawText(0, 160 + ascent, QStringLiteral("何かkorvalenのファイルを開いてください"));
  } else {
    painter.drawText(0, 100 + ascent, QStringLiteral("text is available."));
  }
}

int CQuenbelView::inputWidth(const QFontMetrics& metrics) const {
  return metrics.horizontalAdvance(displayRow(m_input));
}

void CQuenbelView::paintConsole(QPainter& painter, const QRect& logicalArea) {
  catchUpRows();
  const QFontMetrics metrics(m_font);
  const int pitch = rowPitch();
  const int rows = static_cast<int>(m_rows.size());
  const int firstRow = std::clamp(logicalArea.top() / pitch, 0, rows);
  const int lastRow = std::clamp(logicalArea.bottom() / pitch + 1, 0, rows);
  for (int row = firstRow; row < lastRow; ++row)
    painter.drawText(3, pitch * row + metrics.ascent(), displayRow(m_rows[row]->text));
  m_paintLineIndex = rows;

  const int inputTop = pitch * rows;
  painter.drawText(3, inputTop + metrics.ascent(), displayRow(m_input));
  kvl::InterpreterRun* run = m_doc->run();
  if (run && m_doc->channel().waiting()) {
    const int x = inputWidth(metrics);
    const QPoint box[] = {{x + 3, inputTop},
                          {x + 3, inputTop + m_charHeight + 6},
                          {x + m_charHeight + 6, inputTop + m_charHeight + 6},
                          {x + m_charHeight + 6, inputTop},
                          {x + 3, inputTop}};
    painter.drawPolyline(box, 5);
  }
}

bool CQuenbelView::focusNextPrevChild(bool) { return false; }

void CQuenbelView::keyPressEvent(QKeyEvent* event) {
  kvl::InterpreterRun* run = m_doc->run();
  if (!run) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // While the interpreter waits there is no query to abandon.
    if (!m_doc->channel().waiting()) run->interrupt();
    return;
  }
  if (event->key() == Qt::Key_End || event->key() == Qt::Key_Home) {
    const bool home = event->key() == Qt::Key_Home;
    if (home && !(event->modifiers() & Qt::ControlModifier)) return;
    updateScrollExtent();
    verticalScrollBar()->setValue(home ? 0 : verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool backspace = event->key() == Qt::Key_Backspace;
  // Only keys that type a character count; scrolling and modifier keys stay with the scroll area.
  if (!enter && !backspace && event->text().isEmpty()) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  showInputLine();
  // A line Enter could not hand over yet stays as it is until the interpreter takes it.
  if (m_commitKept) return;
  if (m_doc->session().type_ahead.type_into(m_input)) {
    if (!m_input.empty() && m_input.back() == '\n') m_input.pop_back();
    commitLine();
    return;
  }
  if (enter) {
    commitLine();
  } else if (backspace) {
    if (!m_input.empty()) m_input.erase(lastCharacterStart(m_input));
    viewport()->update();
  } else {
    appendTyped(event->text());
  }
}

void CQuenbelView::appendTyped(const QString& text) {
  QString kept;
  for (QChar c : text)
    if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f)) kept.append(c);
  if (kept.isEmpty()) return;
  const std::string bytes = kvl::utf8_to_cp932(kept.toStdString());
  if (m_input.size() + bytes.size() > INPUT_LINE_MAX) return;
  m_input += bytes;
  showInputLine();
  viewport()->update();
}

void CQuenbelView::inputMethodEvent(QInputMethodEvent* event) {
  if (m_doc->run() && !m_commitKept && !event->commitString().isEmpty()) appendTyped(event->commitString());
  event->accept();
}

QVariant CQuenbelView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) {
    const int x = QFontMetrics(m_font).horizontalAdvance(displayRow(m_input)) + 3;
    const QPoint scroll = scrollPosition();
    return QRect(x - scroll.x(), rowPitch() * m_paintLineIndex - scroll.y(), 1, m_charHeight);
  }
  if (query == Qt::ImEnabled) return true;
  return QAbstractScrollArea::inputMethodQuery(query);
}

void CQuenbelView::commitLine() {
  m_commitKept = true;
  offerKeptLine();
}

// Hands the kept line over once the interpreter waits for one; called after
// Enter and again at every wake-up from the interpreter thread.
void CQuenbelView::offerKeptLine() {
  kvl::InterpreterRun* run = m_doc->run();
  if (!m_commitKept || !run) return;
  const std::string line = cutAtCharacter(m_input, kvl::LINE_CHARS_MAX);
  if (!m_doc->channel().offer_line(line, m_firstInputPending)) return;
  m_firstInputPending = false;
  m_commitKept = false;
  m_doc->session().outputLineCount.fetch_add(1, std::memory_order_relaxed);
  m_input.clear();
  ++m_paintLineIndex;
  showInputLine();
  viewport()->update();
}

// A click that takes the keyboard back from elsewhere in the window (the menu
// bar) does only that; Qt moves the focus before the press arrives.
void CQuenbelView::focusInEvent(QFocusEvent* event) {
  m_focusTakenByClick = event->reason() == Qt::MouseFocusReason;
  QAbstractScrollArea::focusInEvent(event);
}

void CQuenbelView::mousePressEvent(QMouseEvent* event) {
  if (m_focusTakenByClick) {
    m_focusTakenByClick = false;
    return;
  }
  if (event->button() == Qt::RightButton) m_rightHeld = true;
  if (event->button() == Qt::LeftButton) handleLeftDown(event->position().toPoint());
  setFocus();
}

// The second press of a quick pair comes as a double click; it is a press like any other.
void CQuenbelView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CQuenbelView::handleLeftDown(QPoint client) {
  kvl::InterpreterRun* run = m_doc->run();
  if (!run || !m_doc->isProgramLoaded() || !m_doc->channel().idle()) return;
  m_leftHeld = true;
  const QPoint content = client + scrollPosition();
  if (m_grid.shown() && !m_rightHeld) {
    m_grid.paintAt(content);
    viewport()->update();
  } else if (m_grid.shown()) {
    commitGrid();
  } else if (m_rightHeld) {
    m_grid.startPlacing(content);
    viewport()->update();
  } else {
    viewport()->update();
    const bool first = m_firstInputPending;
    if (m_doc->channel().offer_click(content.x(), content.y(), first) && first) m_firstInputPending = false;
  }
}

void CQuenbelView::commitGrid() {
  const std::vector<std::uint8_t> cells = m_grid.commit();
  const bool first = m_firstInputPending;
  if (m_doc->channel().offer_image(cells, m_grid.position().x(), m_grid.position().y(), first) && first)
    m_firstInputPending = false;
  viewport()->update();
}

void CQuenbelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) m_rightHeld = false;
  if (event->button() != Qt::LeftButton) return;
  m_leftHeld = false;
  if (m_grid.placing()) {
    m_grid.endPlacing();
    updateScrollExtent();
    viewport()->update();
  }
}

void CQuenbelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint content = event->position().toPoint() + scrollPosition();
  if (m_grid.placing()) {
    m_grid.dragTo(content);
    viewport()->update();
  } else if (m_grid.shown() && m_leftHeld) {
    m_grid.paintAt(content);
    viewport()->update();
  }
}

void CQuenbelView::sendTick() {
  if (m_doc->run()) m_doc->channel().offer_tick();
}

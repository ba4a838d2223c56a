// Painting of the console view and the handling of keys, input-method text,
// clicks, the grid editor and the one-second timer. The window thread never
// touches interpreter state: it reads the session's lists and offers events.
#include "app/quenbel_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

#include "app/console_rows.h"
#include "app/pixel_art.h"
#include "app/quenbel_doc.h"
#include "graphics/render/render_drawing.h"
#include "reader/input_file.h"
#include "reader/text_encoding.h"
#include "toplevel/interpreter_run.h"

namespace {

constexpr int EXTENT_ROW = 24;
const QColor ERROR_COLOUR(200, 0, 0);
const QString CONTINUATION_PROMPT = QStringLiteral("> ");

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
  horizontalScrollBar()->setValue(zoomed(x));
  verticalScrollBar()->setValue(zoomed(y));
  viewport()->update();
}

int CQuenbelView::zoomed(int content) const { return qRound(content * m_zoom); }

QPoint CQuenbelView::toContent(QPointF client) const {
  const QPointF content = (client + QPointF(scrollPosition())) / m_zoom;
  return QPoint(qFloor(content.x()), qFloor(content.y()));
}

// Text and drawings scale together; the program still sees its own coordinates.
void CQuenbelView::setZoom(double zoom) {
  const double clamped = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
  if (qFuzzyCompare(clamped, m_zoom)) return;
  const QPointF top = QPointF(scrollPosition()) / m_zoom;
  m_zoom = clamped;
  updateScrollExtent();
  horizontalScrollBar()->setValue(qRound(top.x() * m_zoom));
  verticalScrollBar()->setValue(qRound(top.y() * m_zoom));
  viewport()->update();
  emit zoomChanged(m_zoom);
}

namespace {

constexpr double ZOOM_STEPS[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};

}  // namespace

void CQuenbelView::zoomIn() {
  for (double step : ZOOM_STEPS)
    if (step > m_zoom + 0.001) return setZoom(step);
}

void CQuenbelView::zoomOut() {
  for (auto it = std::rbegin(ZOOM_STEPS); it != std::rend(ZOOM_STEPS); ++it)
    if (*it < m_zoom - 0.001) return setZoom(*it);
}

void CQuenbelView::zoomActualSize() { setZoom(1.0); }

void CQuenbelView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  if (event->angleDelta().y() > 0) zoomIn();
  else if (event->angleDelta().y() < 0) zoomOut();
  event->accept();
}

void CQuenbelView::resetForProgram() {
  m_firstInputPending = true;
  m_waitingLines.clear();
  updateScrollExtent();
  viewport()->update();
}

// The extent holds the console rows, the input row and one row of room below
// it, and every drawing; opening a file sets a floor from the count of lines
// of every file opened so far. Its width is that of the widest row or drawing.
void CQuenbelView::updateScrollExtent() {
  const QSize page = viewport()->size();
  const QSize content = contentSize();
  const int height = zoomed(std::max(m_doc->scrollHeight(), content.height() + rowPitch()));
  verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
  verticalScrollBar()->setPageStep(page.height());
  verticalScrollBar()->setSingleStep(EXTENT_ROW);
  horizontalScrollBar()->setRange(0, std::max(0, zoomed(content.width()) - page.width()));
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
  const int top = zoomed(inputRowTop());
  const int bottom = zoomed(inputRowTop() + rowPitch() + rowPitch());
  QScrollBar* bar = verticalScrollBar();
  const int page = viewport()->height();
  if (top < bar->value()) bar->setValue(top);
  else if (bottom > bar->value() + page) bar->setValue(bottom - page);
  const int caret = zoomed(caretX());
  const int boxRight = zoomed(caretX() + m_charHeight + 6);
  QScrollBar* across = horizontalScrollBar();
  const int width = viewport()->width();
  if (caret < across->value()) across->setValue(std::max(0, boxRight - width));
  else if (boxRight > across->value() + width) across->setValue(boxRight - width);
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


void CQuenbelView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  const QPoint scroll = scrollPosition();
  painter.translate(-scroll);
  painter.scale(m_zoom, m_zoom);
  const QRectF shown(QPointF(scroll) / m_zoom, QSizeF(viewport()->size()) / m_zoom);
  paintContents(painter, shown.toAlignedRect());
  paintPlayingHeads(painter);
}

void CQuenbelView::setPlayingHeads(const std::vector<QPoint>& heads) {
  m_playingHeads = heads;
  viewport()->update();
}

// A translucent disc over each sounding head, under which the head stays legible.
void CQuenbelView::paintPlayingHeads(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 128, 0, 110));
  for (const QPoint& head : m_playingHeads) painter.drawEllipse(QPointF(head), 10.0, 9.0);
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

  // Only the items that meet the area are copied and painted.
  m_drawing.update(m_doc->session().drawing);
  const kvl::PixelBox shown{logicalArea.left(), logicalArea.top(),
                            static_cast<long long>(logicalArea.left()) + logicalArea.width(),
                            static_cast<long long>(logicalArea.top()) + logicalArea.height()};
  kvl::render_drawing(painter, m_drawing.itemsMeeting(shown, m_firstShownItem), m_drawing.staffs(), shown);
  painter.restore();
}

std::vector<kvl::DrawItem> CQuenbelView::shownItems() const {
  std::vector<kvl::DrawItem> items = m_doc->session().drawing.items();
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(m_firstShownItem, items.size())));
  return items;
}

// Hides the console rows and drawings there are now; what was recorded and
// what the interpreter holds stay as they are.
void CQuenbelView::clearView() {
  catchUpRows();
  m_firstShownRow = m_rows.size();
  m_drawing.update(m_doc->session().drawing);
  m_firstShownItem = m_drawing.size();
  clearSelection();
  updateScrollExtent();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

int CQuenbelView::rowTop(std::size_t row) const {
  return rowPitch() * (static_cast<int>(row) - static_cast<int>(m_firstShownRow));
}

// Below the console rows and the lines waiting for the interpreter.
int CQuenbelView::inputRowTop() const { return rowTop(m_rows.size() + m_waitingLines.size()); }

// The typed text starts 3 pixels in, after the continuation prompt while a
// clause goes on over several lines.
int CQuenbelView::inputTextLeft() const {
  return 3 + (m_doc->continuingClause() ? QFontMetrics(m_font).horizontalAdvance(CONTINUATION_PROMPT) : 0);
}

int CQuenbelView::caretX() const {
  return inputTextLeft() + QFontMetrics(m_font).horizontalAdvance(displayRow(m_line.text().substr(0, m_line.caret())));
}

// Everything paintContents can draw: the console rows, the input row with its
// cursor box, and the drawing items shown. The text starts 3 pixels in.
QSize CQuenbelView::contentSize() {
  catchUpRows();
  m_drawing.update(m_doc->session().drawing);
  const kvl::PixelBox bounds = m_drawing.bounds(m_firstShownItem);
  const auto limited = [&](long long edge) { return bounds.empty() ? 0 : std::min(edge, kvl::RENDER_COORDINATE_LIMIT); };
  const QFontMetrics metrics(m_font);
  const long long rowsRight = static_cast<long long>(m_widestRow) * metrics.horizontalAdvance(QLatin1Char('0')) + 6;
  const long long inputRight =
      inputTextLeft() + metrics.horizontalAdvance(displayRow(m_line.text())) + m_charHeight + 6;
  const long long rowsBottom = static_cast<long long>(inputRowTop()) + rowPitch();
  return QSize(static_cast<int>(std::max({rowsRight, inputRight, limited(bounds.right), 64LL})),
               static_cast<int>(std::max({rowsBottom, limited(bounds.bottom), 64LL})));
}

PrintContent CQuenbelView::printContent() {
  PrintContent content{contentSize(), rowPitch(), QFontMetrics(m_font).horizontalAdvance(QLatin1Char('0')), 3, {}};
  const int advance = content.columnWidth;
  for (std::size_t row = m_firstShownRow; row < m_rows.size(); ++row)
    content.blocks.emplace_back(0, rowTop(row), displayColumns(m_rows[row]->text) * advance + 6, rowPitch());
  const int inputRight = inputTextLeft() + QFontMetrics(m_font).horizontalAdvance(displayRow(m_line.text())) + m_charHeight + 6;
  content.blocks.emplace_back(0, inputRowTop(), inputRight, rowPitch());
  const auto limited = [](long long edge) {
    return static_cast<int>(std::clamp(edge, -kvl::RENDER_COORDINATE_LIMIT, kvl::RENDER_COORDINATE_LIMIT));
  };
  for (std::size_t i = m_firstShownItem; i < m_drawing.boxes().size(); ++i) {
    const kvl::PixelBox& box = m_drawing.boxes()[i];
    if (box.empty()) continue;
    content.blocks.emplace_back(QPoint(limited(box.left), limited(box.top)),
                                QPoint(limited(box.right) - 1, limited(box.bottom) - 1));
  }
  return content;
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

void CQuenbelView::paintConsole(QPainter& painter, const QRect& logicalArea) {
  catchUpRows();
  const QFontMetrics metrics(m_font);
  const int pitch = rowPitch();
  const std::size_t rows = m_rows.size();
  const std::size_t firstRow = std::min(rows, m_firstShownRow + std::max(0, logicalArea.top() / pitch));
  const std::size_t lastRow = std::min(rows, m_firstShownRow + std::max(0, logicalArea.bottom() / pitch + 1));
  for (std::size_t row = firstRow; row < lastRow; ++row) {
    const QString text = displayRow(m_rows[row]->text);
    paintSelection(painter, row, text);
    // Error reports stand out in red; their text is what the interpreter wrote.
    if (m_rows[row]->error) painter.setPen(QPen(ERROR_COLOUR, 0));
    painter.drawText(3, rowTop(row) + metrics.ascent(), text);
    if (m_rows[row]->error) painter.setPen(QPen(Qt::black, 0));
  }
  m_paintLineIndex = static_cast<int>(rows);

  // Lines entered while a query runs wait in grey until the interpreter takes them.
  painter.setPen(QPen(Qt::gray, 0));
  for (std::size_t i = 0; i < m_waitingLines.size(); ++i)
    painter.drawText(3, rowTop(rows + i) + metrics.ascent(), displayRow(m_waitingLines[i]));
  painter.setPen(QPen(Qt::black, 0));

  const int inputTop = inputRowTop();
  kvl::InterpreterRun* run = m_doc->run();
  const bool waiting = run && m_doc->channel().waiting();
  if (run && !waiting) painter.fillRect(QRect(0, inputTop, std::max(logicalArea.right() + 1, 0), pitch), QColor(240, 240, 240));
  if (m_doc->continuingClause()) {
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawText(3, inputTop + metrics.ascent(), CONTINUATION_PROMPT);
    painter.setPen(QPen(Qt::black, 0));
  }
  painter.drawText(inputTextLeft(), inputTop + metrics.ascent(), displayRow(m_line.text()));
  if (waiting) {
    const int x = caretX() - 3;
    const QPoint box[] = {{x + 3, inputTop},
                          {x + 3, inputTop + m_charHeight + 6},
                          {x + m_charHeight + 6, inputTop + m_charHeight + 6},
                          {x + m_charHeight + 6, inputTop},
                          {x + 3, inputTop}};
    painter.drawPolyline(box, 5);
  }
}

bool CQuenbelView::focusNextPrevChild(bool) { return false; }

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
  const QPoint content = toContent(event->position());
  if (event->button() == Qt::RightButton) m_rightHeld = true;
  if (event->button() == Qt::MiddleButton) {
    const QClipboard* clipboard = QApplication::clipboard();
    pasteText(clipboard->text(clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard));
  }
  // Shift with the left button selects console text; a plain click is the program's.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) && !m_grid.shown()) {
    startSelection(content);
  } else if (event->button() == Qt::LeftButton) {
    if (hasSelection()) {
      clearSelection();
      viewport()->update();
    }
    handleLeftDown(content);
  }
  setFocus();
}

// The second press of a quick pair comes as a double click; it is a press like any other.
void CQuenbelView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CQuenbelView::handleLeftDown(QPoint content) {
  kvl::InterpreterRun* run = m_doc->run();
  if (!run || !m_doc->isProgramLoaded() || !m_doc->channel().idle()) return;
  m_leftHeld = true;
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
  if (m_selecting) {
    m_selecting = false;
    if (QApplication::clipboard()->supportsSelection())
      QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
  }
  if (m_grid.placing()) {
    m_grid.endPlacing();
    updateScrollExtent();
    viewport()->update();
  }
}

void CQuenbelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint content = toContent(event->position());
  if (m_selecting) {
    extendSelection(content);
  } else if (m_grid.placing()) {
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

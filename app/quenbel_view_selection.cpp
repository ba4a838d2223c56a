// Selecting console text with Shift and the left button, and copying it as
// Unicode text. Plain clicks stay the program's.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "app/console_rows.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"

namespace {

const QColor SELECTION_COLOUR(173, 214, 255);

}  // namespace

// The place between characters nearest to a content point, on the row under it.
CQuenbelView::ConsolePlace CQuenbelView::placeAt(QPoint content) {
  // m_rows is indexed below, so catchUpRows runs first.
  catchUpRows();
  // With no row shown yet, every point maps to the start of the first shown row.
  if (m_rows.size() <= m_firstShownRow) return {m_firstShownRow, 0};
  // Rows are counted from the first shown row and clamped to the last one; with a row pitch of 21,
  // y = 50 gives shown row 2, so with ten rows cleared it is row 12.
  const int shownRow = std::max(0, content.y() / rowPitch());
  const std::size_t row = std::min(m_rows.size() - 1, m_firstShownRow + static_cast<std::size_t>(shownRow));
  const QString text = displayRow(m_rows[row]->text);
  const QFontMetrics metrics(m_font);
  int index = 0;
  // A surrogate pair is stepped over as one, so an index never falls inside it; the walk stops at
  // the first character whose midpoint lies right of x, giving the nearer gap, e.g. edges 3 and 13
  // put x = 7 before the character and x = 8 after it.
  while (index < text.size()) {
    const int step = text[index].isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    // The 3 is the left margin rows are painted at; paintSelection uses the same offset so the
    // highlight matches where a click lands.
    const int left = 3 + metrics.horizontalAdvance(text.left(index));
    const int right = 3 + metrics.horizontalAdvance(text.left(index + step));
    if (content.x() < (left + right) / 2) break;
    index += step;
  }
  return {row, index};
}

// Anchor and end on the same place, including the reset place, count as no selection.
bool CQuenbelView::hasSelection() const {
  return m_selectionAnchor.row != m_selectionEnd.row || m_selectionAnchor.index != m_selectionEnd.index;
}

void CQuenbelView::clearSelection() {
  m_selectionAnchor = m_selectionEnd = {};
  m_selecting = false;
  emit selectionChanged(false);
}

void CQuenbelView::startSelection(QPoint content) {
  m_selectionAnchor = m_selectionEnd = placeAt(content);
  m_selecting = true;
  viewport()->update();
  emit selectionChanged(false);
}

void CQuenbelView::extendSelection(QPoint content) {
  m_selectionEnd = placeAt(content);
  viewport()->update();
  emit selectionChanged(hasSelection());
}

// Places compare by row, then by index, so a drag upwards or leftwards yields the same range as
// one made the other way.
std::pair<CQuenbelView::ConsolePlace, CQuenbelView::ConsolePlace> CQuenbelView::orderedSelection() const {
  const auto before = [](const ConsolePlace& a, const ConsolePlace& b) {
    return a.row < b.row || (a.row == b.row && a.index < b.index);
  };
  return before(m_selectionEnd, m_selectionAnchor) ? std::pair(m_selectionEnd, m_selectionAnchor)
                                                   : std::pair(m_selectionAnchor, m_selectionEnd);
}

QString CQuenbelView::selectedText() {
  if (!hasSelection()) return {};
  const auto [first, last] = orderedSelection();
  QString text;
  // Indexes are offsets into the display text, as placeAt counted them; rows past the end of
  // m_rows are skipped.
  for (std::size_t row = first.row; row <= last.row && row < m_rows.size(); ++row) {
    const QString line = displayRow(m_rows[row]->text);
    const int from = row == first.row ? first.index : 0;
    const int to = row == last.row ? last.index : static_cast<int>(line.size());
    text += line.mid(from, to - from);
    // Rows are joined with a line end; none follows the last row.
    if (row != last.row) text += u'\n';
  }
  return text;
}

void CQuenbelView::copySelection() {
  if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

// The selected part of one painted row, behind its text.
void CQuenbelView::paintSelection(QPainter& painter, std::size_t row, const QString& text) {
  if (!hasSelection()) return;
  const auto [first, last] = orderedSelection();
  if (row < first.row || row > last.row) return;
  const QFontMetrics metrics(m_font);
  const int from = row == first.row ? first.index : 0;
  const int to = row == last.row ? last.index : static_cast<int>(text.size());
  const int left = 3 + metrics.horizontalAdvance(text.left(from));
  // A row that continues onto the next gets one average character width more, so the selected line
  // end shows.
  const int right = 3 + metrics.horizontalAdvance(text.left(to)) + (row == last.row ? 0 : metrics.averageCharWidth());
  painter.fillRect(QRect(left, rowTop(row), right - left, rowPitch()), SELECTION_COLOUR);
}

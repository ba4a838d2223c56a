#include "app/grid_editor.h"

#include <QPainter>

#include "app/pixel_art.h"

namespace {

// The palette strip's colours from top to bottom, with the rows of the grid
// (in cells) each takes: black 0-3, blue 4-7, then red codes 2 to 5.
struct PaletteBand {
  int firstRow;
  int endRow;
  std::uint8_t colour;
};
constexpr PaletteBand PALETTE[] = {{0, 4, 0}, {4, 8, 1}, {8, 16, 2}, {16, 24, 3}, {24, 32, 4}, {32, 36, 5}};

// Cells from a content offset; floor division, so points left of or above the
// grid never land in cell 0.
int cellOf(int offset) {
  return offset >= 0 ? offset / GridEditor::CELL_SIZE : -1 - (-offset - 1) / GridEditor::CELL_SIZE;
}

}  // namespace

GridEditor::GridEditor() { m_cells.fill(9); }

void GridEditor::startPlacing(QPoint content) {
  m_placing = true;
  m_position = content;
  m_dragEnd = content;
}

void GridEditor::dragTo(QPoint content) { m_dragEnd = content; }

void GridEditor::endPlacing() {
  m_placing = false;
  m_shown = true;
}

void GridEditor::paintAt(QPoint content) {
  const int column = cellOf(content.x() - m_position.x());
  const int row = cellOf(content.y() - m_position.y());
  if (column >= 0 && column < SIDE && row >= 0 && row < SIDE) m_cells[row * SIDE + column] = m_colour;
  if (column >= SIDE && column < SIDE + PALETTE_CELLS) {
    for (const PaletteBand& band : PALETTE)
      if (row >= band.firstRow && row < band.endRow) m_colour = band.colour;
  }
}

std::vector<std::uint8_t> GridEditor::commit() {
  m_shown = false;
  return std::vector<std::uint8_t>(m_cells.begin(), m_cells.end());
}

QRect GridEditor::area() const {
  if (m_placing) return QRect(m_position, m_dragEnd).normalized();
  return QRect(m_position, QSize((SIDE + PALETTE_CELLS) * CELL_SIZE, (SIDE + 4) * CELL_SIZE));
}

void GridEditor::paint(QPainter& painter) const {
  if (!m_placing && !m_shown) return;
  painter.save();
  if (m_shown) {
    for (int i = 0; i < SIDE * SIDE; ++i) {
      const QRect cell(m_position + QPoint(i % SIDE, i / SIDE) * CELL_SIZE, QSize(CELL_SIZE, CELL_SIZE));
      painter.fillRect(cell, cellColour(m_cells[i]));
    }
    for (const PaletteBand& band : PALETTE) {
      const QRect strip(m_position + QPoint(SIDE, band.firstRow) * CELL_SIZE,
                        QSize(PALETTE_CELLS * CELL_SIZE, (band.endRow - band.firstRow) * CELL_SIZE));
      painter.fillRect(strip, cellColour(band.colour));
      if (band.colour == m_colour) {
        painter.setPen(QPen(Qt::white, 0));
        painter.drawRect(strip.adjusted(1, 1, -2, -2));
      }
    }
  }
  // The frame lies just outside what it encloses, leaving every cell whole.
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(area().adjusted(-1, -1, 0, 0));
  painter.restore();
}

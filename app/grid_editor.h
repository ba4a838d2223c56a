// The pixel-grid editor: 32 x 32 colour codes placed at a point of the
// content and shown CELL_SIZE times larger, so that a person can paint them,
// with the palette strip to the right. Committed, the grid is a 32 x 32 image
// at that point, one pixel a cell.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

class GridEditor {
 public:
  static constexpr int SIDE = 32;
  static constexpr int CELL_SIZE = 8;
  static constexpr int PALETTE_CELLS = 4;  // the strip is four cells wide

  GridEditor();

  // Placing starts where the right-button drag begins and the frame follows
  // the mouse until the left button is released; then the grid is shown.
  void startPlacing(QPoint content);
  void dragTo(QPoint content);
  void endPlacing();
  bool placing() const { return m_placing; }
  bool shown() const { return m_shown; }

  // Sets the cell under the point to the current colour, or picks a colour
  // from the palette strip.
  void paintAt(QPoint content);
  // Hides the grid and hands out its cells, row by row.
  std::vector<std::uint8_t> commit();
  QPoint position() const { return m_position; }

  // The grid, its palette and the frame around them, in content coordinates.
  void paint(QPainter& painter) const;
  QRect area() const;

 private:
  std::array<std::uint8_t, SIDE * SIDE> m_cells;
  QPoint m_position;
  QPoint m_dragEnd;
  bool m_placing = false;
  bool m_shown = false;
  std::uint8_t m_colour = 0;
};

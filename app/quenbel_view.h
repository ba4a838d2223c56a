// The console view: paints the welcome screen, the console rows, the input
// line, the pixel-grid editor, the logo and the drawing store, and turns keys,
// clicks and the one-second timer into events offered to the interpreter.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/drawing_index.h"
#include "app/grid_editor.h"
#include "app/input_history.h"
#include "app/input_line.h"
#include "app/print_layout.h"
#include "console/line_list.h"
#include "graphics/draw_store.h"

class CQuenbelDoc;

class CQuenbelView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CQuenbelView(CQuenbelDoc* doc, QWidget* parent = nullptr);

  // Paints everything in logical coordinates; the painter is already offset
  // by the scroll position. Shared by the screen, printing and preview.
  void paintContents(QPainter& painter, const QRect& logicalArea);

  // Size of everything paintContents can draw: the console, the input row
  // and the drawing store.
  QSize contentSize();
  // The content's size with every console row and drawing item as a block
  // that page breaks should not cut.
  PrintContent printContent();
  int charHeight() const { return m_charHeight; }
  const QFont& consoleFont() const { return m_font; }
  int rowPitch() const { return m_charHeight + 5; }
  QPoint scrollPosition() const;
  // The typed text not yet handed over, in code page 932, and its caret.
  const std::string& inputLine() const { return m_line.text(); }
  std::size_t inputCaret() const { return m_line.caret(); }
  // Lines entered and not yet taken by the interpreter, oldest first.
  const std::deque<std::string>& waitingLines() const { return m_waitingLines; }
  bool hasSelection() const;
  QString selectedText();
  static constexpr double MIN_ZOOM = 0.5;
  static constexpr double MAX_ZOOM = 4.0;
  double zoom() const { return m_zoom; }
  // The content point under a point of the viewport.
  QPoint toContent(QPointF client) const;
  // The drawing items after the last View > Clear.
  std::vector<kvl::DrawItem> shownItems() const;
  // Marks these note heads (drawing coordinates) as sounding; none clears it.
  void setPlayingHeads(const std::vector<QPoint>& heads);

 public slots:
  void scrollToPosition(int x, int y);
  void refresh();
  void copySelection();
  void paste();
  void clearView();
  void setZoom(double zoom);
  void zoomIn();
  void zoomOut();
  void zoomActualSize();

 signals:
  void selectionChanged(bool hasSelection);
  void zoomChanged(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // A place between two characters of a console row, as painted.
  struct ConsolePlace {
    std::size_t row = 0;
    int index = 0;
  };

  void resetForProgram();
  void offerKeptLine();
  void commitLine(bool typed);
  bool editKey(QKeyEvent* event);
  void insertTyped(const QString& text);
  void pasteText(const QString& text);
  ConsolePlace placeAt(QPoint content);
  void startSelection(QPoint content);
  void extendSelection(QPoint content);
  void clearSelection();
  std::pair<ConsolePlace, ConsolePlace> orderedSelection() const;
  void paintSelection(QPainter& painter, std::size_t row, const QString& text);
  int rowTop(std::size_t row) const;
  int inputRowTop() const;
  int caretX() const;
  int inputTextLeft() const;
  void handleLeftDown(QPoint content);
  int zoomed(int content) const;
  void commitGrid();
  void sendTick();
  void updateScrollExtent();
  void followOutput();
  void showInputLine();
  void catchUpRows();

  void paintWelcome(QPainter& painter);
  void paintConsole(QPainter& painter, const QRect& logicalArea);
  void paintPlayingHeads(QPainter& painter);

  CQuenbelDoc* m_doc;
  QFont m_font;
  int m_charHeight = 0;
  QTimer m_timer;

  std::vector<const kvl::ConsoleLine*> m_rows;  // console lines seen so far, for painting by row
  int m_paintLineIndex = 0;                     // row of the input line at the last paint
  int m_widestRow = 0;                          // widest of m_rows as painted, in columns

  std::size_t m_firstShownRow = 0;              // rows and drawing items before these are cleared from view
  std::size_t m_firstShownItem = 0;
  DrawingIndex m_drawing;                       // the drawing store as of the last paint or measure

  InputLine m_line;
  InputHistory m_history{InputHistory::defaultPath()};
  std::deque<std::string> m_waitingLines;  // entered, not yet taken by the interpreter
  bool m_firstInputPending = false;

  ConsolePlace m_selectionAnchor;
  ConsolePlace m_selectionEnd;
  bool m_selecting = false;

  bool m_focusTakenByClick = false;  // the next press only brought the keyboard back
  bool m_leftHeld = false;
  bool m_rightHeld = false;
  GridEditor m_grid;
  double m_zoom = 1.0;
  std::vector<QPoint> m_playingHeads;  // note heads sounding now, marked on screen only
};

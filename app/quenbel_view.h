// The console view: paints the welcome screen, the console rows, the input
// line, the pixel-grid editor, the logo and the drawing store, and turns keys,
// clicks and the one-second timer into events offered to the interpreter.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QTimer>

#include <string>
#include <vector>

#include "app/grid_editor.h"
#include "console/line_list.h"

class CQuenbelDoc;

class CQuenbelView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CQuenbelView(CQuenbelDoc* doc, QWidget* parent = nullptr);

  // Paints everything in logical coordinates; the painter is already offset
  // by the scroll position. Shared by the screen, printing and preview.
  void paintContents(QPainter& painter, const QRect& logicalArea);

  // Height of everything paintContents can draw: the console, the input row
  // and the drawing store.
  int contentHeight();
  int charHeight() const { return m_charHeight; }
  const QFont& consoleFont() const { return m_font; }
  int rowPitch() const { return m_charHeight + 5; }
  QPoint scrollPosition() const;
  // The typed text not yet handed over, in code page 932.
  const std::string& inputLine() const { return m_input; }

 public slots:
  void scrollToPosition(int x, int y);
  void refresh();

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
  bool focusNextPrevChild(bool next) override;

 private:
  void resetForProgram();
  void offerKeptLine();
  void commitLine();
  void appendTyped(const QString& text);
  void handleLeftDown(QPoint client);
  void commitGrid();
  void sendTick();
  void updateScrollExtent();
  void followOutput();
  void showInputLine();
  int contentWidth();
  void catchUpRows();

  void paintWelcome(QPainter& painter);
  void paintConsole(QPainter& painter, const QRect& logicalArea);
  int inputWidth(const QFontMetrics& metrics) const;

  CQuenbelDoc* m_doc;
  QFont m_font;
  int m_charHeight = 0;
  QTimer m_timer;

  std::vector<const kvl::ConsoleLine*> m_rows;  // console lines seen so far, for painting by row
  int m_paintLineIndex = 0;                     // row of the input line at the last paint
  int m_widestRow = 0;                          // widest of m_rows as painted, in columns

  std::string m_input;            // typed line, code page 932, without line end
  bool m_commitKept = false;      // Enter was pressed while the interpreter was busy
  bool m_firstInputPending = false;

  bool m_focusTakenByClick = false;  // the next press only brought the keyboard back
  bool m_leftHeld = false;
  bool m_rightHeld = false;
  GridEditor m_grid;
};

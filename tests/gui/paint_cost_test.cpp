// What a repaint of the view costs with a long session: 100,000 console
// lines and 10,000 drawing items, nearly all of them off screen. Painting
// walks only what is visible, so the cost stays that of a screenful; the
// figures are printed for the record.
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

#include "graphics/glyphs.h"
#include "tests/gui/window_fixture.h"

namespace {

class PaintCostTest : public WindowTest {
 protected:
  // The least time of a few repaints of the whole pane, in milliseconds:
  // the least is what the work costs, without the noise of other programs.
  double repaintTime() {
    double best = 1e9;
    for (int i = 0; i < 15; ++i) {
      QElapsedTimer timer;
      timer.start();
      view()->viewport()->repaint();
      best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
  }

  // Staffs of notes and lines down the whole height of the console.
  void drawItems(int count, int height) {
    kvl::DrawStore& store = doc()->session().drawing;
    for (int i = 0; i < count; ++i) {
      const int x = 40 + (i % 20) * 30;
      const int y = static_cast<int>(static_cast<long long>(i / 20) * height / (count / 20));
      if (i % 20 == 0) {
        store.add_staff(10, y);
        store.append_glyph(kvl::GLYPH_TREBLE_CLEF, 10, y);
      } else if (i % 5 == 0) {
        store.append_pen_line(10, y + 9, 640, y + 9);
      } else {
        store.append_glyph(kvl::GLYPH_QUARTER_NOTE, x, y + 29);
      }
    }
  }

  void writeLines(int count) {
    for (int i = 0; i < count; ++i)
      doc()->session().console_lines.append("line " + std::to_string(i) + " of a long session, as a program prints it");
  }
};

TEST_F(PaintCostTest, ARepaintCostsAScreenfulWhateverLiesOffScreen) {
  open("?- true.\n");
  writeLines(100000);
  // First a screenful of drawing, then ten thousand items down the whole
  // height of the console, a few of them on each screen.
  drawItems(400, 800);
  view()->refresh();
  QCoreApplication::processEvents();
  const double screenful = repaintTime();
  drawItems(10000, 100000 * view()->rowPitch());
  view()->refresh();
  QCoreApplication::processEvents();
  const double top = repaintTime();
  view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 2);
  const double middle = repaintTime();
  view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
  const double bottom = repaintTime();
  std::printf("repaint of the pane with 100,000 lines: %.2f ms with a screenful of drawing; with 10,400 items "
              "%.2f ms at the top, %.2f ms in the middle, %.2f ms at the end\n",
              screenful, top, middle, bottom);
  RecordProperty("repaint_ms_top", std::to_string(top));
  RecordProperty("repaint_ms_middle", std::to_string(middle));
  // Five times as many items off screen: copying or walking every item on
  // each paint would cost many times a screenful (50 ms and more); the
  // margin is for the noise of a busy machine.
  drawItems(40000, 100000 * view()->rowPitch());
  view()->refresh();
  QCoreApplication::processEvents();
  view()->verticalScrollBar()->setValue(0);
  const double crowded = repaintTime();
  std::printf("with 50,400 items %.2f ms at the top\n", crowded);
  EXPECT_LT(crowded, 3 * screenful + 5.0);
}

}  // namespace

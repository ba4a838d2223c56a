// Point capture snaps a clicked position onto a region, the lines of a staff
// or a nearby point; the click step then asks the program's point/3 clauses
// for a value and hands it to the interactive evaluator.
#include "graphics/point_capture.h"

#include <cstdint>
#include <cstdio>

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/copy.h"
#include "core/front_end.h"
#include "core/interp.h"
#include "core/program_end.h"
#include "core/nested_query.h"
#include "interactive/evaluator.h"

namespace kvl {

namespace {

// A staff covers 100 pixels to the right of its origin and the rows from 33
// above to 81 below it; a click there moves onto the 5-pixel grid of note
// positions, whose first row lies 31 above the origin.
constexpr long long STAFF_WIDTH = 100;
constexpr long long STAFF_ABOVE = 33;
constexpr long long STAFF_BELOW = 81;
constexpr long long STAFF_GRID_TOP = 31;
constexpr long long STAFF_GRID_STEP = 5;

int snap_to_staffs(const std::vector<Point>& staffs, int px, int py) {
  for (const Point& s : staffs) {
    const long long dx = static_cast<long long>(px) - s.x;
    const long long dy = static_cast<long long>(py) - s.y;
    if (dx > 0 && dx < STAFF_WIDTH && dy >= -STAFF_ABOVE && dy <= STAFF_BELOW) {
      py = static_cast<int>(s.y - STAFF_GRID_TOP + STAFF_GRID_STEP * ((dy + STAFF_ABOVE) / STAFF_GRID_STEP));
    }
  }
  return py;
}

void keep_capture(Interp& I, int x, int y) {
  I.driver.click_pos.x = x;
  I.driver.click_pos.y = y;
  I.draw.last_capture = {x, y};
}

void append_prompt(Interp& I, const char* text) {
  I.reader.prompt_text += text;
  if (I.reader.windowed_input) I.reader.record_prefix += text;
}

// Hands the image of the grid editor to the evaluator and types "saveimage "
// after it, so that the user's next line saves it.
void deliver_image(Interp& I) {
  const TermRef image = I.draw.pending_image;
  I.draw.pending_image = nullptr;
  if (!push_constant_value(I, image)) return;
  // The position's low byte goes through a signed char, so a byte from 0x80
  // up prints sign-extended (ffffff80).
  const auto low_byte = static_cast<signed char>(int_value(image) & 0xFF);
  conprint(I, "%02x\n", static_cast<unsigned>(static_cast<int>(low_byte)));
  I.reader.prompt_text += "saveimage ";
  conprint(I, "%s", "saveimage ");
}

// Solves point(V, X, Y) for the clicked position; the value of V, when the
// query gives one that can be fixed.
TermRef ask_point(Interp& I, int x, int y) {
  Workspace& w = I.ws;
  if (w.var_next >= VAR_AREA_SIZE) return nullptr;
  NestedQuery query(I);
  Word* goal = heap_words(I, 5);
  goal[0] = reinterpret_cast<Word>(I.registry.point_atom);
  goal[1] = reinterpret_cast<Word>(&w.var_area[w.var_next]);
  goal[2] = reinterpret_cast<Word>(make_int(I, x));
  goal[3] = reinterpret_cast<Word>(make_int(I, y));
  goal[4] = 0;
  if (!query.solve_goal(goal, w.var_next - w.var_begin + 1)) return nullptr;
  temp_reset(I);
  return fixterm(I, reinterpret_cast<TermRef>(goal[1]), w.query_env);
}

}  // namespace

void point_capture(Interp& I, int mode) {
  I.draw.click_request = false;
  if (mode == 0) {
    I.draw.click_request = premade_atom(I, ATOM_INTERVAL)->definitions != nullptr;
    return;
  }
  if (mode == 2) return;
  DrawStore& store = I.session.drawing;
  int px = I.driver.click_pos.x;
  int py = I.driver.click_pos.y;
  for (const Region& r : store.regions()) {
    if (r.x0 <= px && px < r.x1 && r.y0 <= py && py < r.y1) {
      keep_capture(I, r.x0, r.y0);
      return;
    }
  }
  py = snap_to_staffs(store.staffs(), px, py);
  if (const int near = store.find_near_point(px, py); near >= 0) {
    const Point p = store.point_at(near);
    px = p.x;
    py = p.y;
  } else if (!store.add_point(px, py)) {
    exhausted(I, "TOO MANY POINTS.\n", nullptr, nullptr);
  }
  keep_capture(I, px, py);
  store.append_dot(px, py);
  I.front_end.drawing_changed();
}

void click_step(Interp& I) {
  if (I.draw.click_request) {
    query_interval(I);
    return;
  }
  if (I.draw.pending_image) {
    deliver_image(I);
    return;
  }
  const int x = I.driver.click_pos.x;
  const int y = I.driver.click_pos.y;
  char text[48];
  if (const TermRef value = ask_point(I, x, y); value && push_constant_value(I, copy_ground(I, value))) {
    std::snprintf(text, sizeof text, "%d %d point ", x, y);
    append_prompt(I, text);
  } else {
    std::snprintf(text, sizeof text, "%d %d point?\n", x, y);
    I.reader.prompt_text += text;
  }
}

}  // namespace kvl

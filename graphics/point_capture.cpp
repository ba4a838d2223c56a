// Point capture snaps a clicked position onto a region, the lines of a staff
// or a nearby point, and marks the timer's click request.
#include "graphics/point_capture.h"

#include "builtins/registry.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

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

}  // namespace

void point_capture(Interp& I, CaptureMode mode) {
  I.draw.click_request = false;
  if (mode == CaptureMode::tick) {
    I.draw.click_request = premade_atom(I, ATOM_INTERVAL)->definitions != nullptr;
    return;
  }
  if (mode == CaptureMode::none) return;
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

}  // namespace kvl

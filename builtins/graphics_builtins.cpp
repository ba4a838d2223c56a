// The drawing action built-ins (point, box, draw, move, region, toon,
// scrollToPosition, addBuf), the predicate built-in getp, and text placed in
// the drawing by the writers while a drawing context runs.
#include "builtins/graphics_builtins.h"

#include <cstdint>

#include "builtins/args.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// getp keeps a smaller point table than the drawing built-ins and the clicks.
constexpr int GETP_POINT_LIMIT = 300;

// Arguments 1 and 2 of item as integers read in env; false when one is
// missing or does not evaluate.
bool two_ints(Interp& I, TermRef item, Environment env, std::int32_t& a, std::int32_t& b) {
  return has_arguments(item, 2) && arg_int(I, item, 1, env, a) && arg_int(I, item, 2, env, b);
}

bool in_context(const Interp& I) { return I.draw.drawOwner != nullptr; }

void add_dot(Interp& I, int x, int y) {
  I.session.drawing.append_dot(x, y);
  I.front_end.drawing_changed();
}

}  // namespace

// point(X, Y): four dots at (X, Y) and the pair in the point table.
int bi_point(Interp& I, TermRef item, Environment env) {
  std::int32_t x, y;
  if (!two_ints(I, item, env, x, y)) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    add_dot(I, x, y);
    add_dot(I, x, y);
  }
  DrawStore& store = I.session.drawing;
  if (store.find_point(x, y) < 0 && !store.add_point(x, y)) {
    exhausted(I, "TOO MANY POINTS.\n", nullptr, nullptr);
  }
  return 1;
}

// box(W, H): a white rectangle from the origin that blanks the area.
int bi_box(Interp& I, TermRef item, Environment) {
  std::int32_t w, h;
  if (!in_context(I) || !two_ints(I, item, nullptr, w, h)) return 0;
  const DrawContext& d = I.draw;
  I.session.drawing.append_line(d.originX, d.originY, offset(d.originX, w), offset(d.originY, h), 0, 2,
                                false);
  I.front_end.drawing_changed();
  return 1;
}

// draw(DX, DY): a line from the pen to (DX, DY) relative to the origin; the pen follows.
int bi_draw(Interp& I, TermRef item, Environment) {
  std::int32_t dx, dy;
  if (!in_context(I) || !two_ints(I, item, nullptr, dx, dy)) return 0;
  DrawContext& d = I.draw;
  I.session.drawing.append_pen_line(offset(d.originX, d.penX), offset(d.originY, d.penY),
                                    offset(d.originX, dx), offset(d.originY, dy));
  I.front_end.drawing_changed();
  d.penX = dx;
  d.penY = dy;
  return 1;
}

// move(DX, DY): the pen goes to (DX, DY) relative to the origin.
int bi_move(Interp& I, TermRef item, Environment) {
  std::int32_t dx, dy;
  if (!in_context(I) || !two_ints(I, item, nullptr, dx, dy)) return 0;
  I.draw.penX = dx;
  I.draw.penY = dy;
  return 1;
}

// region(W, H): the outline of a rectangle from the origin, which clicks then
// snap to. A full region table refuses it before anything is drawn.
int bi_region(Interp& I, TermRef item, Environment) {
  std::int32_t w, h;
  if (!in_context(I) || !two_ints(I, item, nullptr, w, h)) return 0;
  const int x = I.draw.originX;
  const int y = I.draw.originY;
  const int right = offset(x, w);
  const int bottom = offset(y, h);
  DrawStore& store = I.session.drawing;
  if (!store.add_region({x, y, right, bottom})) return 0;
  const int corners[5][2] = {{x, y}, {right, y}, {right, bottom}, {x, bottom}, {x, y}};
  for (int i = 0; i < 4; ++i) {
    store.append_line(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1], -1, 0, false);
    I.front_end.drawing_changed();
  }
  return 1;
}

// toon: a staff at the origin, with its treble clef.
int bi_toon(Interp& I, TermRef, Environment) {
  if (!in_context(I)) return 0;
  const int x = I.draw.originX;
  const int y = I.draw.originY;
  DrawStore& store = I.session.drawing;
  if (!store.add_staff(x, y)) return 0;
  store.append_glyph(DRAW_CLEF, x, y);
  I.front_end.drawing_changed();
  return 1;
}

// scrollToPosition(point(X, Y)): (X, Y) becomes the top-left corner of the view.
int bi_scrollToPosition(Interp& I, TermRef item, Environment env) {
  const TermRef target = arg_bound(I, item, 1, env).first;
  if (!target || target[0] != as_word(I.registry.point_atom)) return 0;
  std::int32_t x, y;
  if (!two_ints(I, target, nullptr, x, y)) return 0;
  I.front_end.scroll_to(x, y);
  return 1;
}

// addBuf(S): the string's text is typed ahead into the console input.
int bi_addBuf(Interp& I, TermRef item, Environment env) {
  const char* text = arg_string(I, item, 1, env);
  if (!text) return 0;
  I.session.type_ahead.set(text);
  return 1;
}

// getp(RX, RY): the point nearest the last captured click (within 3 on both
// axes), added to the point table when there is none, and marked with a dot.
int bi_getp(Interp& I, TermRef goal, Environment env) {
  if (!has_arguments(goal, 2)) return 0;
  DrawStore& store = I.session.drawing;
  int x = I.draw.last_capture.x;
  int y = I.draw.last_capture.y;
  if (const int near = store.find_near_point(x, y); near >= 0) {
    const Point p = store.point_at(near);
    x = p.x;
    y = p.y;
  } else if (store.point_count() >= GETP_POINT_LIMIT) {
    I.front_end.error_text("TOO MANY POINTS.\n");
    exhausted(I, nullptr, nullptr, nullptr);
  } else {
    store.add_point(x, y);
  }
  add_dot(I, x, y);
  const int result_x = unify(I, argument(goal, 1), env, make_int(I, x), nullptr);
  if (!result_x) return 0;
  return unify(I, argument(goal, 2), env, make_int(I, y), nullptr);
}

}  // namespace kvl

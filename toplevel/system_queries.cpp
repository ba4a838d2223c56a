// The system's own queries, asked on the program's behalf while the reader
// waits or reads: interval(V) on the timer, point(V, X, Y) for a click, and
// str(V, S) for each typed line; and the korvalen action's top-level loop run
// inside a query. Each runs in a NestedQuery, so the query it interrupts (a
// read waiting for its line) carries on as if nothing had happened.
#include "toplevel/system_queries.h"

#include <cstdio>
#include <cstring>

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/copy.h"
#include "core/nested_query.h"
#include "core/program_end.h"
#include "graphics/point_capture.h"
#include "interactive/evaluator.h"
#include "toplevel/driver.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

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
  goal[0] = as_word(I.registry.point_atom);
  goal[1] = as_word(&w.var_area[w.var_next]);
  goal[2] = as_word(make_int(I, x));
  goal[3] = as_word(make_int(I, y));
  goal[4] = 0;
  if (!query.solve_goal(goal, w.var_next - w.var_begin + 1)) return nullptr;
  temp_reset(I);
  TermRef value = nullptr;
  run_to_completion(I, [&] { value = fixterm(I, argument(goal, 1), w.query_env); });
  return value;
}

}  // namespace

void query_interval(Interp& I) {
  Workspace& w = I.ws;
  if (w.var_next >= VAR_AREA_SIZE) return;
  NestedQuery query(I);
  Word* goal = heap_words(I, 3);
  goal[0] = as_word(premade_atom(I, ATOM_INTERVAL));
  goal[1] = as_word(&w.var_area[w.var_next]);
  goal[2] = 0;
  query.solve_goal(goal, w.var_next - w.var_begin + 1);
}

int input_line_hook(Interp& I) {
  Workspace& w = I.ws;
  const char* line = I.reader.line;
  if (line[0] == '\n' || w.var_next >= VAR_AREA_SIZE) return 0;
  TermRef value = nullptr;
  {
    NestedQuery query(I);
    const TermRef text = make_string(I, line, std::strcspn(line, "\n"));
    Word* goal = heap_words(I, 4);
    goal[0] = as_word(premade_atom(I, ATOM_STR));
    goal[1] = as_word(&w.var_area[w.var_next]);
    goal[2] = as_word(text);
    goal[3] = 0;
    if (!query.solve_goal(goal, w.var_next - w.var_begin + 1)) return 0;
    temp_reset(I);
    // An answer too large to fix is no answer: the line is read as usual.
    if (!run_to_completion(I, [&] { value = fixterm(I, argument(goal, 1), w.query_env); }))
      return 0;
  }
  if (value) push_constant_value(I, copy_ground(I, value));
  return 1;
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

void deliver_click(Interp& I, int x, int y) {
  I.driver.click_pos = {x, y};
  point_capture(I, CaptureMode::click);
  click_step(I);
  I.driver.click_pos.x = -1;
  I.driver.interactive_continues = true;
}

// The handler of "korvalen" runs the top-level loop inside the running query;
// its term and environment are ignored. The loop's own queries reuse the
// engine's registers, which the running query gets back. The clauses the loop
// stored lie on the heap above the running query, so they are kept when that
// query releases its storage or backtracks; the loop also leaves the
// interactive stacks of its own lines behind.
int bi_korvalen(Interp& I, TermRef, Environment) {
  NestedQuery loop(I);
  loop.keep_storage();
  run_top_level(I);
  I.driver.interactive_continues = false;
  return 1;
}

}  // namespace kvl

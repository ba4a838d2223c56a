// Clicks snap onto the drawing and reach the program through the click step;
// ticks run the program's interval clauses; a grid commit is saved into
// "b.out", drawn, and handed to the evaluator as a value.
#include "toplevel/wait_for_input.h"

#include <cstring>

#include "console/conprint.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "graphics/point_capture.h"
#include "reader/saved_image.h"
#include "toplevel/interp.h"
#include "toplevel/system_queries.h"

namespace kvl {

namespace {

void note_first_input(Interp& I, const InputEvent& event) {
  if (event.first_input) I.driver.interactive_continues = false;
}

void handle_click(Interp& I, const InputEvent& event) {
  note_first_input(I, event);
  deliver_click(I, event.x, event.y);
}

void handle_tick(Interp& I) {
  point_capture(I, CaptureMode::tick);
  if (I.draw.click_request) click_step(I);
}

void handle_grid_commit(Interp& I, const InputEvent& event) {
  note_first_input(I, event);
  if (event.cells.size() != static_cast<std::size_t>(GRID_SIZE * GRID_SIZE)) return;
  I.session.drawing.append_pixels(event.x, event.y, GRID_SIZE, GRID_SIZE, event.cells.data());
  I.front_end.drawing_changed();
  save_image(I, event.cells.data(), GRID_SIZE, GRID_SIZE);
  Word* reference = persistent_words(I, 2);
  reference[0] = IMAGE_TAG;
  reference[1] = static_cast<Word>(static_cast<std::uint32_t>(I.images.last_saved));
  I.draw.pending_image = reference;
  click_step(I);
}

// The typed text cut to what the line buffer holds, without splitting a
// double-byte character.
std::string cut_typed_line(const std::string& text) {
  std::size_t length;
  next_line_piece(text, 0, length);
  if (length > LINE_BUFFER_SIZE - 2) length = LINE_BUFFER_SIZE - 2;
  return text.substr(0, length);
}

}  // namespace

std::string wait_for_typed_text(Interp& I) {
  ReaderState& r = I.reader;
  if (r.prompt_flag) I.front_end.console_prompt("| ", r.clause_start_line != 0);
  for (;;) {
    InputEvent event = I.front_end.wait_event();
    switch (event.kind) {
      case InputKind::line: {
        note_first_input(I, event);
        std::string text = cut_typed_line(event.text);
        append_console_line(I, r.prompt_text + text + "\n");
        r.prompt_text.clear();
        I.session.type_ahead.clear();
        return text;
      }
      // A click, tick or grid commit that runs out of a resource (the point
      // table is full) ends alone; the wait goes on.
      case InputKind::click:
        run_to_completion(I, [&] { handle_click(I, event); });
        break;
      case InputKind::tick:
        run_to_completion(I, [&] { handle_tick(I); });
        break;
      case InputKind::image:
        run_to_completion(I, [&] { handle_grid_commit(I, event); });
        break;
      case InputKind::stop:
        end_program(I, 0);
    }
  }
}

}  // namespace kvl

// Ending the program by unwinding to the front end with the exit status.
#include "core/program_end.h"

#include "console/conprint.h"
#include "core/front_end.h"
#include "toplevel/interp.h"

namespace kvl {

void end_program(Interp&, int status) { throw ProgramEnd{status}; }

int run_until_end(Interp& I, const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::bad_alloc&) {
    report_memory_refused(I);
    return 1;
  } catch (const ResourceExhausted&) {
    return 1;
  }
  return 0;
}

void exhausted(Interp& I, const char* console_line, const char* box_text, const char* box_caption) {
  I.engine.ran_out = true;
  // With memory gone the report itself may find none; the step still ends.
  try {
    if (console_line) conprint_message(I, console_line);
    if (box_text) I.front_end.message_box(box_text, box_caption);
  } catch (const std::bad_alloc&) {
  } catch (const ResourceExhausted&) {
  }
  throw ResourceExhausted{};
}

void report_memory_refused(Interp& I) {
  I.engine.ran_out = true;
  try {
    I.front_end.message_box("Memory allocation error", "Va2v");
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace kvl

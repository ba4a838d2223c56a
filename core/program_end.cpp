// Ending the program by unwinding to the front end with the exit status.
#include "core/program_end.h"

#include <new>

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
    I.front_end.message_box("Memory allocation error", "Va2v");
    return 1;
  }
  return 0;
}

void exhausted(Interp& I, const char* console_line, const char* box_text, const char* box_caption) {
  if (console_line) conprint(I, "%s", console_line);
  if (box_text) I.front_end.message_box(box_text, box_caption);
  end_program(I, 1);
}

}  // namespace kvl

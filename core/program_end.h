// Ending the program. The core never exits by itself: it unwinds with a
// ProgramEnd that the front end catches and turns into the exit status.
#pragma once

namespace kvl {

struct Interp;

struct ProgramEnd {
  int status;
};

[[noreturn]] void end_program(Interp& I, int status);

// An exhausted resource: the console line (or null), the message box (or a
// null text), then the end of the program with status 1.
[[noreturn]] void exhausted(Interp& I, const char* console_line, const char* box_text,
                            const char* box_caption);

}  // namespace kvl

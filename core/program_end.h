// Ending the program. The core never exits by itself: it unwinds with a
// ProgramEnd that the front end catches and turns into the exit status.
#pragma once

#include <functional>

namespace kvl {

struct Interp;

struct ProgramEnd {
  int status;
};

[[noreturn]] void end_program(Interp& I, int status);

// Runs body and returns the exit status it ended the program with (0 when it
// returned). Storage the system refuses ends the program with the "Memory
// allocation error" box, status 1.
int run_until_end(Interp& I, const std::function<void()>& body);

// An exhausted resource: the console line (or null), the message box (or a
// null text), then the end of the program with status 1.
[[noreturn]] void exhausted(Interp& I, const char* console_line, const char* box_text,
                            const char* box_caption);

}  // namespace kvl

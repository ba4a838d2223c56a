// Ctrl+C in the terminal: at the prompt it clears the line being edited;
// during a query it interrupts the query; a second one within a second, while
// the query still ignores the first, ends the program with status 130.
#pragma once

#include <atomic>
#include <functional>

namespace kvl::cli {

// Installs the SIGINT handler. flag is the engine's interrupt request;
// before_forced_end runs (on a thread of its own) before the program ends
// with status 130.
void install_interrupt_handler(std::atomic<unsigned>& flag, std::function<void()> before_forced_end);

// Whether the front end is waiting for a typed line: Ctrl+C then belongs to
// the line being edited, not to a query.
void set_reading_line(bool reading);

// Readable after a Ctrl+C while a line is read; take_line_interrupt empties it
// and tells whether one came.
int line_interrupt_fd();
bool take_line_interrupt();

}  // namespace kvl::cli

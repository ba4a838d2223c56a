// Ending the program, and ending the one query, line or clause that ran out
// of a resource. The core never exits by itself: it unwinds with a ProgramEnd
// that the front end catches and turns into the exit status.
#pragma once

#include <functional>
#include <new>

namespace kvl {

struct Interp;

struct ProgramEnd {
  int status;
};

[[noreturn]] void end_program(Interp& I, int status);

// Runs body and returns the exit status it ended the program with (0 when it
// returned). A resource that runs out where no step recovers (start-up), or
// storage the system refuses there, ends the program with status 1.
int run_until_end(Interp& I, const std::function<void()>& body);

// Thrown when a query, line or clause ran out of a resource. The recovery
// point of the running step catches it, releases what the step made and goes
// on with the next line; every stored clause, drawing and console line stays.
struct ResourceExhausted {};

// An exhausted resource: the console line (or null) and the message box (or a
// null text) are given, the run notes that something ran out (the terminal
// then ends with status 1), and ResourceExhausted ends the running step.
[[noreturn]] void exhausted(Interp& I, const char* console_line, const char* box_text,
                            const char* box_caption);

// Memory the system refused inside a step: the "Memory allocation error" box,
// noted as exhausted() notes it.
void report_memory_refused(Interp& I);

// Runs step and tells whether it completed; false when it ran out of a
// resource (the report given), and the caller releases what it made.
template <typename Step>
bool run_to_completion(Interp& I, Step&& step) {
  try {
    step();
    return true;
  } catch (const ResourceExhausted&) {
    return false;
  } catch (const std::bad_alloc&) {
    report_memory_refused(I);
    return false;
  }
}

}  // namespace kvl

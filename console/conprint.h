// Console output: conprint formats into the pending text and turns it into a
// finished console line at the first line feed, carriage return or bell.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace kvl {

struct Interp;

constexpr std::size_t PENDING_TEXT_SIZE = 1024;
// One line of text without a line end continues over console lines up to
// this length; the rest of it is dropped, so that the writing of a term of
// endless or exponential size cannot fill memory.
constexpr std::size_t CONTINUED_LINE_MAX = std::size_t{1} << 20;

struct ConsoleOutput {
  char pending[PENDING_TEXT_SIZE] = {}; // output not yet ended by a line end
  std::size_t pending_length = 0;       // bytes in pending, before its NUL
  std::size_t continued = 0;            // bytes of the line so far on lines it continued from
  int error_reports = 0;                // open ErrorReport scopes: lines finished now are marked
};

// Lines finished while one lives are marked as an error report; the text
// itself is not changed.
class ErrorReport {
 public:
  explicit ErrorReport(Interp& I);
  ~ErrorReport();
  ErrorReport(const ErrorReport&) = delete;
  ErrorReport& operator=(const ErrorReport&) = delete;

 private:
  Interp& I_;
};

void conprint(Interp& I, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message on a line of its own: text pending (half an answer, say) is
// finished first, so the message never lands in the middle of a line.
void conprint_message(Interp& I, const char* text);

// printf-style formatting into a string of any length.
std::string vformat(const char* format, va_list args);

// Links a line that is complete already (the echo of a typed line) without
// counting it as output.
void append_console_line(Interp& I, std::string text);

}  // namespace kvl

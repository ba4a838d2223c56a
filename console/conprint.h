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
  bool in_message = false;              // the text printed now is an error message or report
};

// While one lives, the lines printed belong to an error message or a
// syntax-error report: the front end may mark them (the terminal in red).
class MessageText {
 public:
  explicit MessageText(Interp& I);
  ~MessageText();
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

 private:
  ConsoleOutput& out_;
  bool outer_;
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

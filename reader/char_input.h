// Character input: the line buffer and input position, the sources lines come
// from (a stack of files or the console), layout and comment skipping, the
// record of every line read, and the reader's error exit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reader/input_file.h"

namespace kvl {

struct Interp;

// Thrown by reader_error and caught at the error-recovery point of the running
// step. `reported` is set when the syntax-error report was given already.
struct ReaderError {
  const char* message;
  bool reported;
};

struct ReaderState {
  char line[LINE_BUFFER_SIZE] = "\n";     // current line: text, "\n", NUL
  char* pos = line;                       // input position
  int line_counter = 1;                   // lines fetched (from 1 again after a nested file)
  int clause_start_line = 0;              // line on which the current clause began, 0 = none
  std::unique_ptr<InputFile> current;     // the file being read; null = the console
  std::unique_ptr<InputFile> pending_source; // a file handed over by load
  std::vector<std::unique_ptr<InputFile>> source_stack; // enclosing files, innermost last
  bool end_of_file = false;               // the current source has no further line
  bool windowed_input = false;            // lines come from the window; comments are text
  bool prompt_flag = true;                // write "| " before a console line
  std::string prompt_text;                // shown in front of the next typed line's echo
  std::string record_prefix;              // put in front of the next recorded typed line
  std::string console_text;               // the typed line being delivered piece by piece
  std::size_t console_text_pos = 0;       // where its next piece starts; at its end, none is left
  const char* error_message = nullptr;    // message given to the last reader_error
  int term_depth = 0;                     // nesting of the term being read
};

// Moves the input position onto the next token character, fetching lines as
// needed. At the end of console input it writes the transcript and ends the
// program (report: print "unexpected EOF\n" first).
void skip_layout(Interp& I, int report);

// One line of console input without its line end: the rest of an over-long
// line first, then the first line of the type-ahead text, then a line from the
// front end (after the "| " prompt). False at the end of input. The line
// buffer is left alone.
bool read_console_text(Interp& I, std::string& line);

[[noreturn]] void reader_error(Interp& I, const char* message);
// Ends reading of a clause whose report has been given already.
[[noreturn]] void reader_abandon(Interp& I);

// Makes an opened file the current source (the program file at start-up).
void set_current_file(Interp& I, std::unique_ptr<InputFile> file);
// Makes the console the current source again.
void use_console(Interp& I);
// Puts a single line end at the start of the line buffer: the next read fetches a line.
void reset_line(Interp& I);

// Character classes of the reader. Bytes from 0x80 up are letters (never
// upper case, never punctuation), so double-byte characters join names.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_alnum(char c) {
  const auto u = static_cast<unsigned char>(c);
  return is_digit(c) || (c >= 'a' && c <= 'z') || is_upper(c) || u >= 0x80;
}
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_punct(char c) { return c > ' ' && c < 0x7F && !is_alnum(c); }

}  // namespace kvl

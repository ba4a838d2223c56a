// Fetching lines from files and the console, skipping blanks, line ends and
// comments, recording every line read, and the reader's error exit.
#include "reader/char_input.h"

#include <cstdio>
#include <cstring>

#include "console/conprint.h"
#include "core/copy.h"
#include "core/front_end.h"
#include "reader/transcript.h"
#include "toplevel/interp.h"
#include "toplevel/system_queries.h"
#include "toplevel/wait_for_input.h"

namespace kvl {

namespace {

// Files that may enclose the one being read: loads nested deeper are refused.
constexpr std::size_t MAX_LOAD_NESTING = 32;

bool line_used_up(char c) { return c == '\n' || c == '\0'; }

bool read_console_line(Interp& I) {
  std::string text;
  if (!read_console_text(I, text)) return false;
  store_line(I.reader.line, text);
  return true;
}

// Reads the next line of the current source into the line buffer and echoes a
// file line on the console. False at the end of the source.
bool fetch_line(Interp& I) {
  ReaderState& r = I.reader;
  if (r.current) {
    if (!r.current->read_line(r.line)) {
      // A read error ends the file early; the lines before it were read.
      if (r.current->read_failed()) {
        char text[64];
        std::snprintf(text, sizeof text,
                      "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa%d\x8d\x73\x96\xda\x82\xc5"
                      "read\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1",
                      r.line_counter);
        I.front_end.message_box(text, "READ");
      }
      return false;
    }
    conprint(I, "| %s", r.line);
  } else if (!read_console_line(I)) {
    return false;
  }
  r.pos = r.line;
  return true;
}

void record_line(Interp& I, std::string& prefix) {
  I.session.recorded_input.append(prefix + I.reader.line);
  prefix.clear();
  ++I.reader.line_counter;
}

// Skips a comment; the input position stands on the "/" that opens it.
void skip_comment(Interp& I) {
  ReaderState& r = I.reader;
  std::string no_prefix;
  for (;;) {
    if (r.pos[0] == '*' && r.pos[1] == '/') {
      r.pos += 2;
      return;
    }
    if (line_used_up(*r.pos)) {
      if (!fetch_line(I)) {
        r.end_of_file = true;
        return;
      }
      record_line(I, no_prefix);
      continue;
    }
    ++r.pos;
  }
}

// The current source has ended. Returns true when reading stops here
// (end_of_input raised), false when an enclosing file resumes.
bool end_of_source(Interp& I, int report) {
  ReaderState& r = I.reader;
  if (!r.current) {
    if (report) conprint(I, "unexpected EOF\n");
    write_transcript(I, 0);
  }
  I.ws.entry_log_mark = I.ws.entry_log;
  if (!r.source_stack.empty()) {
    r.current = std::move(r.source_stack.back());
    r.source_stack.pop_back();
    r.line_counter = 1;
    r.end_of_file = false;
    return false;
  }
  I.driver.end_of_input = true;
  r.end_of_file = false;
  return true;
}

}  // namespace

void skip_layout(Interp& I, int report) {
  ReaderState& r = I.reader;
  if (r.pending_source) {
    // Each nested load keeps a file open, so a file that loads itself would
    // otherwise recurse until the system runs out of files or memory
    // (hostile/load_itself).
    if (r.source_stack.size() >= MAX_LOAD_NESTING) {
      r.pending_source.reset();
      conprint(I, "Files nested too deeply; the load is ignored.\n");
    } else {
      if (r.current) r.source_stack.push_back(std::move(r.current));
      r.current = std::move(r.pending_source);
    }
  }
  for (;;) {
    while (is_blank(*r.pos)) ++r.pos;
    if (!r.windowed_input && r.pos[0] == '/' && r.pos[1] == '*') {
      skip_comment(I);
      if (r.end_of_file && end_of_source(I, report)) return;
      continue;
    }
    if (!line_used_up(*r.pos)) {
      if (r.clause_start_line == 0) r.clause_start_line = r.line_counter;
      return;
    }
    if (!fetch_line(I)) {
      r.end_of_file = true;
      if (end_of_source(I, report)) return;
      continue;
    }
    record_line(I, r.windowed_input ? r.record_prefix : r.prompt_text);
    if (premade_atom(I, ATOM_STR)->definitions && input_line_hook(I)) reset_line(I);
  }
}

bool read_console_text(Interp& I, std::string& line) {
  ReaderState& r = I.reader;
  if (r.windowed_input) {
    line = wait_for_typed_text(I);
    return true;
  }
  // A typed line longer than a line is handed out piece by piece from where
  // the last piece ended, so a line of any length is read in linear time.
  if (r.console_text_pos >= r.console_text.size()) {
    if (r.prompt_flag) I.front_end.console_prompt("| ", r.clause_start_line != 0);
    if (std::optional<std::string> queued = I.session.type_ahead.take_first_line()) {
      r.console_text = std::move(*queued);
      r.prompt_flag = false;
    } else {
      std::optional<std::string> typed = I.front_end.read_console_line();
      if (!typed) return false;
      r.console_text = std::move(*typed);
    }
    r.console_text_pos = 0;
    I.session.type_ahead.clear();
  }
  std::size_t length;
  const std::size_t following = next_line_piece(r.console_text, r.console_text_pos, length);
  line.assign(r.console_text, r.console_text_pos, length);
  r.console_text_pos = following;
  return true;
}

void reader_error(Interp& I, const char* message) {
  I.reader.error_message = message;
  throw ReaderError{message, false};
}

void reader_abandon(Interp& I) { throw ReaderError{I.reader.error_message, true}; }

void set_current_file(Interp& I, std::unique_ptr<InputFile> file) {
  I.reader.current = std::move(file);
  I.reader.end_of_file = false;
}

void use_console(Interp& I) {
  I.reader.current.reset();
  I.reader.source_stack.clear();
}

void reset_line(Interp& I) {
  I.reader.line[0] = '\n';
  I.reader.line[1] = '\0';
  I.reader.pos = I.reader.line;
}

}  // namespace kvl

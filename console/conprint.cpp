// conprint and the pending text.
#include "console/conprint.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/front_end.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

bool ends_console_line(char c) { return c == '\n' || c == '\r' || c == '\a'; }

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the longest prefix of text[0, n) that does not end inside a
// double-byte character.
std::size_t whole_characters(const char* text, std::size_t n) {
  std::size_t i = 0;
  while (i < n) i += is_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i > n ? n - 1 : n;
}

const ConsoleLine& link_line(Interp& I, std::string text) {
  try {
    return I.session.console_lines.append(std::move(text));
  } catch (const std::bad_alloc&) {
    exhausted(I, nullptr, "Memory allocation error", "Va2v");
  }
}

}  // namespace

std::string vformat(const char* format, va_list args) {
  char buffer[PENDING_TEXT_SIZE];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (needed <= 0) return {};
  if (static_cast<std::size_t>(needed) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(needed));
  std::string text(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.pop_back();
  return text;
}

namespace {

// Links the pending text as a finished console line.
void finish_pending_line(Interp& I) {
  ConsoleOutput& out = I.console;
  std::string finished_text(out.pending, out.pending_length);
  out.pending_length = 0;
  out.pending[0] = '\0';
  const ConsoleLine& line = link_line(I, std::move(finished_text));
  I.session.outputLineCount.fetch_add(1, std::memory_order_relaxed);
  if (out.in_message) I.front_end.message_line_finished(line);
  else I.front_end.console_line_finished(line);
}

bool pending_has_line_end(const ConsoleOutput& out) {
  for (std::size_t i = 0; i < out.pending_length; ++i)
    if (ends_console_line(out.pending[i])) return true;
  return false;
}

}  // namespace

// A line end finishes the pending text as a console line. Text that does not
// fit the pending buffer continues on the next console line, so no byte is
// lost and a double-byte character is never split.
void conprint(Interp& I, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  ConsoleOutput& out = I.console;
  std::string_view rest(text);
  while (!rest.empty()) {
    if (out.continued >= CONTINUED_LINE_MAX) {
      const std::size_t line_end = rest.find_first_of("\n\r\a");
      if (line_end == std::string_view::npos) break;
      rest.remove_prefix(line_end);
    }
    // One byte stays free for the line end of a continued line.
    const std::size_t room = PENDING_TEXT_SIZE - 2 - out.pending_length;
    // Only a break before more text must not split a character; a lone lead
    // byte at the very end goes out as it is (a loop once kept finishing
    // empty lines on it).
    const std::size_t n = rest.size() <= room ? rest.size() : whole_characters(rest.data(), room);
    std::memcpy(out.pending + out.pending_length, rest.data(), n);
    out.pending_length += n;
    out.pending[out.pending_length] = '\0';
    rest.remove_prefix(n);
    if (pending_has_line_end(out)) {
      out.continued = 0;
      finish_pending_line(I);
    } else if (!rest.empty()) {
      out.continued += out.pending_length;
      out.pending[out.pending_length++] = '\n';
      out.pending[out.pending_length] = '\0';
      finish_pending_line(I);
    }
  }
  if (std::strcmp(format, "<THIS LINE> is for adjustment of scrollBar.") == 0) I.front_end.repaint_now();
}

MessageText::MessageText(Interp& I) : out_(I.console), outer_(I.console.in_message) { out_.in_message = true; }

MessageText::~MessageText() { out_.in_message = outer_; }

void conprint_message(Interp& I, const char* text) {
  if (I.console.pending_length > 0) conprint(I, "\n");
  MessageText message(I);
  conprint(I, "%s", text);
}

void append_console_line(Interp& I, std::string text) {
  I.front_end.console_line_finished(link_line(I, std::move(text)));
}

}  // namespace kvl


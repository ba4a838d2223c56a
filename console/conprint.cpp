// conprint and the pending text.
#include "console/conprint.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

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

char first_line_end(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (ends_console_line(text[i])) return text[i];
  return 0;
}

// Appends text to the pending buffer, cutting what does not fit. A line end in
// the part cut off still ends the line, so no output is held back forever.
void append_pending(ConsoleOutput& out, const char* text, std::size_t length) {
  std::size_t keep = std::min(length, PENDING_TEXT_SIZE - 1 - out.pending_length);
  char cut_line_end = 0;
  if (keep < length) {
    if (!first_line_end(text, keep)) cut_line_end = first_line_end(text + keep, length - keep);
    if (cut_line_end) {
      if (keep > 0) --keep;
      else --out.pending_length;
    }
    keep = whole_characters(text, keep);
  }
  std::memcpy(out.pending + out.pending_length, text, keep);
  out.pending_length += keep;
  if (cut_line_end) out.pending[out.pending_length++] = cut_line_end;
  out.pending[out.pending_length] = '\0';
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

void conprint(Interp& I, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  append_pending(I.console, text.data(), text.size());

  ConsoleOutput& out = I.console;
  bool finished = false;
  for (std::size_t i = 0; i < out.pending_length && !finished; ++i) finished = ends_console_line(out.pending[i]);
  if (finished) {
    std::string finished_text(out.pending, out.pending_length);
    out.pending_length = 0;
    out.pending[0] = '\0';
    const ConsoleLine& line = link_line(I, std::move(finished_text));
    I.session.outputLineCount.fetch_add(1, std::memory_order_relaxed);
    I.front_end.console_line_finished(line);
  }
  if (std::strcmp(format, "<THIS LINE> is for adjustment of scrollBar.") == 0) I.front_end.repaint_now();
}

void append_console_line(Interp& I, std::string text) {
  I.front_end.console_line_finished(link_line(I, std::move(text)));
}

}  // namespace kvl


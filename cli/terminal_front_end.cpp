// Terminal front end: conversion to and from UTF-8 and the standard streams.
#include "cli/terminal_front_end.h"

#include <new>

#include "console/line_list.h"
#include "reader/text_encoding.h"

namespace kvl::cli {

std::string TerminalFrontEnd::for_terminal(std::string_view text) const {
  return options_.raw_cp932 ? std::string(text) : cp932_to_utf8(text);
}

void TerminalFrontEnd::write_output(std::string_view text) {
  const std::string out = for_terminal(text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void TerminalFrontEnd::console_line_finished(const ConsoleLine& line) { write_output(line.text); }

void TerminalFrontEnd::message_box(std::string_view text, std::string_view caption) {
  try {
    const std::string out = for_terminal(caption) + ": " + for_terminal(text) + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  } catch (const std::bad_alloc&) {
    // Out of memory the text goes out as it stands (the memory box is ASCII).
    std::fwrite(caption.data(), 1, caption.size(), stderr);
    std::fputs(": ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputs("\n", stderr);
  }
}

void TerminalFrontEnd::error_text(std::string_view text) {
  const std::string out = for_terminal(text);
  std::fwrite(out.data(), 1, out.size(), stderr);
}

void TerminalFrontEnd::trace_text(std::string_view text) {
  if (options_.trace) error_text(text);
}

std::optional<std::string> TerminalFrontEnd::read_console_line() {
  bool refused;
  std::optional<std::string> typed = stdin_lines_.next(refused);
  if (!typed) return std::nullopt;
  if (refused) {
    message_box("Memory allocation error", "Va2v");
    ran_out_ = true;
  }
  std::string& line = *typed;
  if (!options_.raw_cp932 && is_utf8_with_non_ascii(line)) return utf8_to_cp932(line);
  return line;
}

}  // namespace kvl::cli

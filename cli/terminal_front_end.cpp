// Terminal front end: conversion to and from UTF-8 and the standard streams.
#include "cli/terminal_front_end.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "cli/interrupts.h"
#include "console/line_list.h"
#include "reader/text_encoding.h"

namespace kvl::cli {

namespace {

constexpr const char* RED = "\033[31m";
constexpr const char* PLAIN = "\033[0m";

// Shown in place of "| " while the clause being typed goes on.
constexpr const char* CONTINUATION_PROMPT = "> ";

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(const Options& options) : options_(options) {
  const char* no_color = std::getenv("NO_COLOR");
  color_ = options.color == ColorWhen::always ||
           (options.color == ColorWhen::automatic && isatty(STDOUT_FILENO) && !(no_color && *no_color));
}

std::string TerminalFrontEnd::for_terminal(std::string_view text) const {
  return options_.raw_cp932 ? std::string(text) : cp932_to_utf8(text);
}

void TerminalFrontEnd::write_output(std::string_view text) {
  const std::string out = for_terminal(text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// Lines of an error report are red when colour is on.
void TerminalFrontEnd::console_line_finished(const ConsoleLine& line) {
  if (!line.error || !color_) {
    write_output(line.text);
    return;
  }
  // The colour ends before the line ends, so the next line starts plain.
  const std::string_view text = line.text;
  const std::size_t shown = text.find_last_not_of("\n\r\a") + 1;
  write_output(std::string(RED) + std::string(text.substr(0, shown)) + PLAIN + std::string(text.substr(shown)));
}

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

void TerminalFrontEnd::edit_lines(std::function<std::vector<std::string>()> names) {
  editor_ = std::make_unique<LineEditor>(std::move(names));
}

void TerminalFrontEnd::save_history() {
  if (editor_) editor_->save_history();
}

void TerminalFrontEnd::console_prompt(std::string_view text, bool continuing) {
  if (!editor_) {
    error_text(text);
    return;
  }
  prompt_ = continuing ? CONTINUATION_PROMPT : for_terminal(text);
}

std::optional<std::string> TerminalFrontEnd::read_console_line() {
  bool refused = false;
  set_reading_line(true);
  std::optional<std::string> typed = editor_ ? editor_->read_line(prompt_) : stdin_lines_.next(refused);
  set_reading_line(false);
  prompt_.clear();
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

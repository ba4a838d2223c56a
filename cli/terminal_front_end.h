// The terminal's side of the interpreter: console lines on standard output,
// typed lines from standard input, message boxes and diagnostics on standard error.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "core/front_end.h"

namespace kvl::cli {

class TerminalFrontEnd : public FrontEnd {
 public:
  explicit TerminalFrontEnd(const Options& options) : options_(options) {}

  void console_line_finished(const ConsoleLine& line) override;
  void repaint_now() override {}
  void drawing_changed() override {}
  void scroll_to(int, int) override {}
  void message_box(std::string_view text, std::string_view caption) override;
  void error_text(std::string_view text) override;
  void trace_text(std::string_view text) override;
  std::optional<std::string> read_console_line() override;

  // Writes interpreter text (code page 932) to standard output.
  void write_output(std::string_view text);

 private:
  std::string for_terminal(std::string_view text) const;
  const Options& options_;
};

}  // namespace kvl::cli

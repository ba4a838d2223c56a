// The terminal's side of the interpreter: console lines on standard output,
// typed lines from standard input, message boxes and diagnostics on standard error.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "cli/stdin_lines.h"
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
  // Whether a typed line had to be refused: the run then ends with status 1.
  bool ran_out() const { return ran_out_; }

 private:
  std::string for_terminal(std::string_view text) const;
  const Options& options_;
  StdinLines stdin_lines_;
  bool ran_out_ = false;
};

}  // namespace kvl::cli

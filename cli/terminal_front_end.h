// The terminal's side of the interpreter: console lines on standard output,
// typed lines from standard input (edited with history when it is a terminal),
// message boxes and diagnostics on standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "cli/line_editor.h"
#include "cli/options.h"
#include "cli/stdin_lines.h"
#include "core/front_end.h"

namespace kvl::cli {

class TerminalFrontEnd : public FrontEnd {
 public:
  explicit TerminalFrontEnd(const Options& options);

  void console_line_finished(const ConsoleLine& line) override;
  void repaint_now() override {}
  void drawing_changed() override {}
  void scroll_to(int, int) override {}
  void message_box(std::string_view text, std::string_view caption) override;
  void error_text(std::string_view text) override;
  void trace_text(std::string_view text) override;
  void console_prompt(std::string_view text, bool continuing) override;
  std::optional<std::string> read_console_line() override;

  // Edits typed lines at the terminal from now on; names gives the words Tab completes.
  void edit_lines(std::function<std::vector<std::string>()> names);
  // Writes the edited lines' history file (nothing when lines are not edited).
  void save_history();

  // Writes interpreter text (code page 932) to standard output.
  void write_output(std::string_view text);
  // Whether a typed line had to be refused: the run then ends with status 1.
  bool ran_out() const { return ran_out_; }

 private:
  std::string for_terminal(std::string_view text) const;
  const Options& options_;
  bool color_ = false;                  // error messages in red on standard output
  StdinLines stdin_lines_;
  std::unique_ptr<LineEditor> editor_;  // null: lines are read from standard input as they come
  std::string prompt_;                  // the editor's prompt for the next line
  bool ran_out_ = false;
};

}  // namespace kvl::cli

// The narrow interface through which the interpreter reaches its front end:
// finished console lines, repaint requests, message boxes, the standard error
// and trace streams, and (terminal only) typed lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvl {

struct ConsoleLine;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // A line was linked at the tail of the console line list (by conprint or an echo).
  virtual void console_line_finished(const ConsoleLine& line) = 0;
  // Paint synchronously now instead of at the next paint.
  virtual void repaint_now() = 0;
  // The drawing store changed: repaint when convenient.
  virtual void drawing_changed() = 0;
  // Scroll the view so that (x, y) is the top-left corner of the visible area.
  virtual void scroll_to(int x, int y) = 0;
  // A message box with Retry and Cancel; the answer is not used. Text is code page 932.
  virtual void message_box(std::string_view text, std::string_view caption) = 0;
  // The standard error stream: the reader's "| " prompt and its string report.
  virtual void error_text(std::string_view text) = 0;
  // Diagnostics (the engine's trace); shown only when tracing is on.
  virtual void trace_text(std::string_view text) = 0;
  // The console line source of the non-windowed regime: one line without its
  // line end, or nothing at the end of input.
  virtual std::optional<std::string> read_console_line() = 0;
};

}  // namespace kvl

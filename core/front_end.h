// The narrow interface through which the interpreter reaches its front end:
// finished console lines, repaint requests, message boxes, the standard error
// and trace streams, typed lines (terminal) and window events (window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct ConsoleLine;

enum class InputKind { line, click, tick, image, stop };

// One event of the window's regime.
struct InputEvent {
  InputKind kind = InputKind::stop;
  std::string text;                 // line: the typed text in code page 932, without its line end
  int x = 0, y = 0;                 // click: logical position; image: top-left corner of the grid
  std::vector<std::uint8_t> cells;  // image: 32 x 32 colour codes, row-major
  bool first_input = false;         // the first key or click since the program file was opened
};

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
  // The standard error stream: the string report of the reader and of built-ins.
  virtual void error_text(std::string_view text) = 0;
  // The reader's prompt before it asks read_console_line for a line; continuing
  // is set when the clause being read began on an earlier line. It goes to the
  // standard error stream unless the front end edits lines with a prompt of its own.
  virtual void console_prompt(std::string_view text, bool continuing) {
    (void)continuing;
    error_text(text);
  }
  // Diagnostics (the engine's trace); shown only when tracing is on.
  virtual void trace_text(std::string_view text) = 0;
  // The console line source of the non-windowed regime: one line without its
  // line end, or nothing at the end of input.
  virtual std::optional<std::string> read_console_line() = 0;
  // The windowed regime's input: waits for the next typed line, click, timer
  // tick or grid commit. A stop event ends the run. A front end without a
  // window has no events and answers stop.
  virtual InputEvent wait_event() { return {}; }
};

}  // namespace kvl

// Where the window thread and the interpreter thread meet. The window offers
// typed lines, clicks, timer ticks and grid commits; the interpreter takes
// them one at a time, through its front end, while it waits for a typed line.
// Nothing else crosses.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/front_end.h"

namespace kvl {

class InputChannel {
 public:
  // Window side. A line is taken only while the interpreter waits for one;
  // otherwise it is refused and the window keeps it until `waiting` turns
  // true. Clicks and ticks that find the interpreter busy are dropped.
  bool offer_line(std::string text, bool first_input);
  bool offer_click(int x, int y, bool first_input);
  bool offer_tick();
  bool offer_image(std::vector<std::uint8_t> cells, int x, int y, bool first_input);
  // Asks the interpreter to stop at its next wait, once what was offered is taken.
  void request_stop();
  // Forgets a stop request and anything not taken: a new run starts on it.
  void reopen();
  // Whether the interpreter is waiting for a typed line (the input cursor box shows).
  bool waiting() const;
  // Waiting with nothing left to take: everything offered has been handled.
  bool idle() const;
  // Called on the interpreter thread whenever `waiting` changes; the window
  // uses it only as a wake-up to repaint and to offer a kept line again.
  void set_wakeup(std::function<void()> wakeup);

  // Interpreter side: waits for the next event (a stop event once stop is
  // requested and nothing is left). While it is handled the interpreter is busy.
  InputEvent wait_event();

 private:
  bool offer(InputEvent event);
  void notify_window();

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<InputEvent> events_;   // at most one, taken by the waiting interpreter
  bool waiting_ = false;
  bool stop_ = false;
  std::function<void()> wakeup_;
};

}  // namespace kvl

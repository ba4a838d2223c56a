// One run of the interpreter over a program file in the window's regime:
// start-up and then the typed lines, on an interpreter thread of its own.
// Stopping abandons a running query and ends the run at its next wait, so a
// second program file can start on a fresh interpreter. The window events
// reach the run through its front end; the channel they travel on belongs to
// the application, which keeps it across runs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "console/input_channel.h"
#include "toplevel/interp.h"
#include "toplevel/interpreter_thread.h"

namespace kvl {

class InterpreterRun {
 public:
  // front_end.wait_event() takes its events from `events`.
  InterpreterRun(FrontEnd& front_end, Session& session, InputChannel& events, HeapLimits heap_limits = {});
  ~InterpreterRun();
  InterpreterRun(const InterpreterRun&) = delete;
  InterpreterRun& operator=(const InterpreterRun&) = delete;

  // Starts the run; on_end is called on the interpreter thread with the exit
  // status when the run ends by itself (not when it is stopped). False when
  // the system refuses the thread (no memory for its stack); nothing runs then.
  bool start(std::unique_ptr<InputFile> program, std::function<void(int)> on_end);
  // Asks the run to end and waits for it.
  void stop();
  // Abandons the running query (Esc).
  void interrupt();

  InputChannel& channel() { return events_; }
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  Interp interp_;
  Session& session_;
  InputChannel& events_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> stopping_{false};
  InterpreterThread thread_;
};

}  // namespace kvl

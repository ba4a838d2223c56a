// One run of the interpreter over a program file in the window's regime:
// start-up and then the typed lines, on an interpreter thread of its own.
// Stopping abandons a running query and ends the run at its next wait, so a
// second program file can start on a fresh interpreter.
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
  InterpreterRun(FrontEnd& front_end, Session& session);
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

  InputChannel& channel() { return channel_; }
  // The text queued by addBuf, which the window's key handling types.
  TypeAhead& type_ahead() { return interp_.reader.type_ahead; }
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  Interp interp_;
  InputChannel channel_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> stopping_{false};
  InterpreterThread thread_;
};

}  // namespace kvl

// Starting and stopping a windowed interpreter run.
#include "toplevel/interpreter_run.h"

#include "core/program_end.h"
#include "toplevel/driver.h"

namespace kvl {

InterpreterRun::InterpreterRun(FrontEnd& front_end, Session& session, InputChannel& events, HeapLimits heap_limits)
    : interp_(front_end, session, heap_limits), session_(session), events_(events) {}

InterpreterRun::~InterpreterRun() { stop(); }

bool InterpreterRun::start(std::unique_ptr<InputFile> program, std::function<void(int)> on_end) {
  // What the run before left behind (a stop request, text addBuf queued) is
  // not this run's.
  events_.reopen();
  session_.type_ahead.clear();
  // std::function needs a copyable callable, and a lambda holding a unique_ptr is not copyable;
  // the shared_ptr makes the lambda copyable while the file is still moved out only once, on the
  // thread.
  auto file = std::make_shared<std::unique_ptr<InputFile>>(std::move(program));
  const bool started = thread_.start([this, file, on_end] {
    const int status = run_until_end(interp_, [&] {
      set_current_file(interp_, std::move(*file));
      start_up(interp_);
      interp_.reader.windowed_input = true;
      run_console(interp_);
    });
    // Stored before on_end runs, with release ordering that pairs with the acquire load in
    // finished(), so a caller that reads true also sees what the run wrote.
    finished_.store(true, std::memory_order_release);
    if (!stopping_.load(std::memory_order_acquire) && on_end) on_end(status);
  });
  if (!started) finished_.store(true, std::memory_order_release);
  return started;
}

void InterpreterRun::stop() {
  // Set before the run is asked to end, so that the run this request ends does not report itself
  // through on_end.
  stopping_.store(true, std::memory_order_release);
  interp_.engine.interrupt_requested.fetch_or(STOP_RUN, std::memory_order_relaxed);
  events_.request_stop();
  // Returns at once when no thread was started.
  thread_.join();
}

void InterpreterRun::interrupt() {
  interp_.engine.interrupt_requested.fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
}

}  // namespace kvl

// Running one fuzz input through a fresh interpreter: on a thread with the
// interpreter's stack, with a small heap, and with a watchdog that stops the
// run when it goes on too long so a runaway program is not reported as a hang.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/program_end.h"
#include "fuzz/fuzz_front_end.h"
#include "toplevel/interp.h"
#include "toplevel/interpreter_thread.h"
#include "toplevel/session.h"

namespace kvl::fuzz {

// Small enough that runaway recursion reaches the heap-overflow end quickly.
inline constexpr HeapLimits FUZZ_HEAP{64 * 1024, 8};
inline constexpr std::chrono::milliseconds RUN_TIME_LIMIT{300};

// Sets STOP_RUN on the interpreter (every query is abandoned, typed input
// ends) unless disarmed first.
class Watchdog {
 public:
  Watchdog(std::atomic<unsigned>& interrupt_flag, std::atomic<bool>& stopped)
      : thread_([this, &interrupt_flag, &stopped] {
          std::unique_lock lock(mutex_);
          if (!wake_.wait_for(lock, RUN_TIME_LIMIT, [this] { return disarmed_; })) {
            stopped.store(true, std::memory_order_relaxed);
            interrupt_flag.fetch_or(STOP_RUN, std::memory_order_relaxed);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      disarmed_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool disarmed_ = false;
  std::thread thread_;  // last: starts after the members it uses
};

// Builds an interpreter over front_end and runs body(I) until the program
// ends, under the watchdog.
inline void run_fuzz_interp(DiscardingFrontEnd& front_end, const std::function<void(Interp&)>& body) {
  run_on_interpreter_stack([&] {
    Session session;
    Interp I(front_end, session, FUZZ_HEAP);
    std::atomic<bool> stopped{false};
    front_end.stopped = &stopped;
    {
      Watchdog watchdog(I.engine.interrupt_requested, stopped);
      run_until_end(I, [&] { body(I); });
    }
    front_end.stopped = nullptr;
  });
}

}  // namespace kvl::fuzz

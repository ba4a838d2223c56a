// Threads with the interpreter's 16 MiB stack, which the recursive term
// routines are sized for.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace kvl {

constexpr std::size_t INTERPRETER_STACK_SIZE = 16u << 20;

class InterpreterThread {
 public:
  InterpreterThread() = default;
  ~InterpreterThread() { join(); }
  InterpreterThread(const InterpreterThread&) = delete;
  InterpreterThread& operator=(const InterpreterThread&) = delete;

  // Starts body on a new thread; false when no thread could be made.
  bool start(std::function<void()> body);
  // Waits for the thread, if one runs.
  void join();

 private:
  static void* run(void* self);
  std::function<void()> body_;
  pthread_t thread_{};
  bool started_ = false;
};

// Runs body on such a thread and waits for it.
void run_on_interpreter_stack(const std::function<void()>& body);

}  // namespace kvl

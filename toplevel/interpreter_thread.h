// Threads with the interpreter's stack, which the recursive term routines are
// sized for: 16 MiB, four times that in a sanitizer's build, whose redzones
// make every frame several times larger.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace kvl {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVL_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KVL_SANITIZED_BUILD 1
#endif
#endif

#ifdef KVL_SANITIZED_BUILD
constexpr std::size_t INTERPRETER_STACK_SIZE = 64u << 20;
#else
constexpr std::size_t INTERPRETER_STACK_SIZE = 16u << 20;
#endif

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

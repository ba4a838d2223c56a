// Joinable POSIX threads with a large stack.
#include "toplevel/interpreter_thread.h"

#include <stdexcept>

namespace kvl {

// The pthread entry point: self is the InterpreterThread that start passed to pthread_create.
void* InterpreterThread::run(void* self) {
  static_cast<InterpreterThread*>(self)->body_();
  return nullptr;
}

bool InterpreterThread::start(std::function<void()> body) {
  // A thread still running reads body_, so it is joined before body_ is replaced.
  join();
  body_ = std::move(body);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, INTERPRETER_STACK_SIZE);
  started_ = pthread_create(&thread_, &attributes, run, this) == 0;
  pthread_attr_destroy(&attributes);
  return started_;
}

void InterpreterThread::join() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
}

// Blocks until body returns, so anything body captures by reference stays alive; throws when no
// thread can be made.
void run_on_interpreter_stack(const std::function<void()>& body) {
  InterpreterThread thread;
  if (!thread.start(body)) throw std::runtime_error("cannot start the interpreter thread");
  thread.join();
}

}  // namespace kvl

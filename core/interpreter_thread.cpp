// A joinable POSIX thread with a large stack.
#include "core/interpreter_thread.h"

#include <pthread.h>

#include <stdexcept>

namespace kvl {

namespace {

// Adapts the std::function to pthread's entry signature by casting the argument back and calling
// it.
void* run_body(void* argument) {
  (*static_cast<const std::function<void()>*>(argument))();
  return nullptr;
}

}  // namespace

void run_on_interpreter_stack(const std::function<void()>& body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, INTERPRETER_STACK_SIZE);
  pthread_t thread;
  // The const_cast only fits pthread's void* argument. body outlives the thread because the caller
  // blocks in pthread_join.
  const int failed = pthread_create(&thread, &attributes, run_body, const_cast<std::function<void()>*>(&body));
  // The attributes are released before the failure check, so they are freed on both paths.
  pthread_attr_destroy(&attributes);
  if (failed) throw std::runtime_error("cannot start the interpreter thread");
  pthread_join(thread, nullptr);
}

}  // namespace kvl

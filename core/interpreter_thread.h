// Runs a function on a thread with the interpreter's 16 MiB stack, which the
// recursive term routines are sized for.
#pragma once

#include <functional>

namespace kvl {

constexpr std::size_t INTERPRETER_STACK_SIZE = 16u << 20;

// Runs body on a new thread with INTERPRETER_STACK_SIZE of stack and waits for it.
void run_on_interpreter_stack(const std::function<void()>& body);

}  // namespace kvl

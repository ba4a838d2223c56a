// The SIGINT handler and the thread that ends the program on a second Ctrl+C.
// The handler only touches lock-free atomics and writes to pipes; the work
// that is not async-signal-safe runs on the watching thread.
#include "cli/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include "core/solve.h"

namespace kvl::cli {

namespace {

static_assert(std::atomic<unsigned>::is_always_lock_free, "the signal handler needs lock-free flags");
static_assert(std::atomic<long long>::is_always_lock_free, "the signal handler needs lock-free flags");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs lock-free flags");

constexpr long long SECOND_NS = 1'000'000'000;

std::atomic<unsigned>* interrupt_flag = nullptr;
std::atomic<bool> reading_line{false};
std::atomic<long long> first_interrupt_ns{0};  // when the query was asked to stop
int line_pipe[2] = {-1, -1};                   // Ctrl+C while a line is read
int end_pipe[2] = {-1, -1};                    // a second Ctrl+C ignored by the query

long long now_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * SECOND_NS + now.tv_nsec;
}

void request_interrupt(int) {
  const int saved_errno = errno;
  if (reading_line.load(std::memory_order_relaxed)) {
    (void)!write(line_pipe[1], "c", 1);
  } else {
    const long long now = now_ns();
    const unsigned before = interrupt_flag->fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
    if ((before & INTERRUPT_QUERY) && now - first_interrupt_ns.load(std::memory_order_relaxed) < SECOND_NS) {
      (void)!write(end_pipe[1], "e", 1);
    } else {
      first_interrupt_ns.store(now, std::memory_order_relaxed);
    }
  }
  errno = saved_errno;
}

void make_pipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) ends[0] = ends[1] = -1;
}

}  // namespace

void install_interrupt_handler(std::atomic<unsigned>& flag, std::function<void()> before_forced_end) {
  interrupt_flag = &flag;
  make_pipe(line_pipe);
  make_pipe(end_pipe);
  if (end_pipe[0] >= 0) {
    // The watcher blocks on its end of the pipe; the write end stays non-blocking for the handler.
    fcntl(end_pipe[0], F_SETFL, fcntl(end_pipe[0], F_GETFL) & ~O_NONBLOCK);
    std::thread([finish = std::move(before_forced_end)] {
      char byte;
      ssize_t got;
      while ((got = read(end_pipe[0], &byte, 1)) < 0 && errno == EINTR) {
      }
      if (got != 1) return;
      finish();
      _exit(130);
    }).detach();
  }
  struct sigaction action = {};
  action.sa_handler = request_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void set_reading_line(bool reading) { reading_line.store(reading, std::memory_order_relaxed); }

int line_interrupt_fd() { return line_pipe[0]; }

bool take_line_interrupt() {
  char bytes[16];
  bool any = false;
  while (read(line_pipe[0], bytes, sizeof bytes) > 0) any = true;
  return any;
}

}  // namespace kvl::cli

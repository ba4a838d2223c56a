// Reading typed lines from standard input in bounded pieces.
#include "cli/stdin_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace kvl::cli {

// Refills the buffer from its start with one read; a read cut short by a signal is retried, while
// end of input or any other read error ends input for good.
bool StdinLines::fill() {
  if (ended_) return false;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    start_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

std::optional<std::string> StdinLines::next(bool& refused) {
  refused = false;
  std::string line;
  bool any = false;
  for (;;) {
    if (start_ == end_ && !fill()) break;
    // Any byte read, even a lone line feed, makes this call a line; none is returned only when
    // input ended before a single byte.
    any = true;
    const char* from = buffer_ + start_;
    const std::size_t available = end_ - start_;
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t piece = newline ? static_cast<std::size_t>(newline - from) : available;
    start_ += piece + (newline ? 1 : 0);
    if (!refused) {
      if (line.size() + piece > TYPED_LINE_MAX) {
        refused = true;
      } else {
        try {
          line.append(from, piece);
        } catch (const std::bad_alloc&) {
          refused = true;
        }
      }
      // A refused line is still read up to its line feed with its pieces skipped, and swapping
      // with an empty string frees what it already held.
      if (refused) std::string().swap(line);
    }
    if (newline) break;
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace kvl::cli

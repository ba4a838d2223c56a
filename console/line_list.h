// A list of finished text lines that only grows: the console line list and the
// recorded input lines. One thread appends; the window may walk it at the same
// time, so a node is fully written before it is published through `next`.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace kvl {

struct ConsoleLine {
  std::atomic<ConsoleLine*> next{nullptr}; // following line, null for the last
  ConsoleLine* prev = nullptr;             // preceding node (the sentinel for the first)
  std::string text;                        // the characters, line ends included
  bool error = false;                      // part of an error report, which the window sets apart
};

class LineList {
 public:
  LineList() = default;
  ~LineList();
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Links a new line at the tail and returns it.
  const ConsoleLine& append(std::string text, bool error = false);
  const ConsoleLine* first() const { return head_.next.load(std::memory_order_acquire); }
  static const ConsoleLine* next(const ConsoleLine& line) {
    return line.next.load(std::memory_order_acquire);
  }
  int size() const { return size_.load(std::memory_order_acquire); }
  // Every line's text, in order.
  std::string joined() const;

 private:
  ConsoleLine head_;            // sentinel: only next is used
  ConsoleLine* tail_ = &head_;  // newest node, the sentinel while empty
  std::atomic<int> size_{0};
  std::mutex append_mutex_;     // appends from more than one interpreter thread stay ordered
};

}  // namespace kvl

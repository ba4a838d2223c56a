// Appending to and reading the grow-only line lists.
#include "console/line_list.h"

namespace kvl {

// Walks from the sentinel's next and deletes each node; the sentinel is a member and is not
// deleted.
LineList::~LineList() {
  ConsoleLine* line = head_.next.load(std::memory_order_relaxed);
  while (line) {
    ConsoleLine* following = line->next.load(std::memory_order_relaxed);
    delete line;
    line = following;
  }
}

// The node is filled before the lock, then published by a release store to the old tail's next, so
// a walker loading it with acquire sees its text and error complete.
const ConsoleLine& LineList::append(std::string text, bool error) {
  auto* line = new ConsoleLine;
  line->text = std::move(text);
  line->error = error;
  std::lock_guard<std::mutex> lock(append_mutex_);
  line->prev = tail_;
  tail_->next.store(line, std::memory_order_release);
  tail_ = line;
  size_.fetch_add(1, std::memory_order_release);
  return *line;
}

std::string LineList::joined() const {
  std::string all;
  for (const ConsoleLine* line = first(); line; line = next(*line)) all += line->text;
  return all;
}

}  // namespace kvl

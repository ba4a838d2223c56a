// The type-ahead queue.
#include "console/type_ahead.h"

namespace kvl {

void TypeAhead::set(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = std::move(text);
}

void TypeAhead::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.reset();
}

std::optional<std::string> TypeAhead::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

// Whatever follows the first line feed is discarded; with no line feed the whole text is the line.
std::optional<std::string> TypeAhead::take_first_line() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!text_ || text_->empty()) return std::nullopt;
  std::string line = text_->substr(0, text_->find('\n'));
  text_.reset();
  return line;
}

bool TypeAhead::type_into(std::string& input) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!text_ || text_->empty()) return false;
  const std::size_t line_feed = text_->find('\n');
  if (line_feed == std::string::npos) {
    input = std::move(*text_);
    text_.reset();
    return false;
  }
  // Example: queued "ab\ncd" puts "ab\n" into input and leaves "cd"; the next key press moves "cd"
  // in, empties the queue and returns false.
  input = text_->substr(0, line_feed + 1);
  text_->erase(0, line_feed + 1);
  return true;
}

}  // namespace kvl

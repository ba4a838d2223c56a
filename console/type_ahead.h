// Text queued by addBuf to be "typed" for the user. The interpreter sets and
// clears it; in the window the key handling takes it on the window thread,
// so every access holds a lock.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace kvl {

class TypeAhead {
 public:
  void set(std::string text);
  void clear();
  // The queued text, none when nothing is queued.
  std::optional<std::string> text() const;
  // The first line (without its line feed); the rest is dropped. None when
  // nothing or only an empty text is queued.
  std::optional<std::string> take_first_line();
  // A key press with text queued: the text up to and including its first line
  // feed replaces the input line and the queue moves past it (true: a line is
  // complete); without a line feed the queue is used up (false). Nothing
  // happens when no text is queued (false, input unchanged).
  bool type_into(std::string& input);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> text_;
};

}  // namespace kvl

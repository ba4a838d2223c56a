// Typed lines from standard input, read in bounded pieces: a line of any
// length is read in linear time, and a line longer than memory allows is
// dropped instead of ending the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kvl::cli {

// Longer typed lines are refused: nobody types them, and holding them would
// take the memory the interpreter needs.
constexpr std::size_t TYPED_LINE_MAX = std::size_t{256} << 20;

class StdinLines {
 public:
  // The next line without its "\n" (and a "\r" before it); none at the end
  // of input. A line longer than TYPED_LINE_MAX, or than memory allows, is
  // read to its end and dropped: refused is set and an empty line returned.
  std::optional<std::string> next(bool& refused);

 private:
  bool fill();

  char buffer_[65536];
  std::size_t start_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // end of the bytes read
  bool ended_ = false;     // standard input has no more bytes
};

}  // namespace kvl::cli

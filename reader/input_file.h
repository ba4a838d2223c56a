// Program files as the reader sees them: the whole file taken in at open (so a
// UTF-8 file can be converted as a whole), then handed out line by line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kvl {

constexpr std::size_t LINE_BUFFER_SIZE = 272;
// Characters of one delivered line before its "\n"; a longer line is split.
constexpr std::size_t LINE_CHARS_MAX = 257;

// Finds the next line of text starting at `start`: sets piece_length to the
// characters to deliver and returns where the following line starts. CR LF,
// LF and CR end a line; a line longer than LINE_CHARS_MAX is split without
// losing a byte and without separating the two bytes of one character.
std::size_t next_line_piece(std::string_view text, std::size_t start, std::size_t& piece_length);

// Stores piece into the line buffer followed by "\n" and NUL. NUL bytes in the
// piece become blanks so the line stays one C string.
void store_line(char* line_buffer, std::string_view piece);

class InputFile {
 public:
  InputFile(std::string name, std::string bytes);

  // Opens and takes in a file; null (errno set) when it cannot be opened or is
  // a directory. read_failed is set when reading stopped on an error (what
  // was read stays usable).
  static std::unique_ptr<InputFile> open(const std::string& path, bool& read_failed);

  // Copies the next line into the line buffer; false at the end of the file.
  bool read_line(char* line_buffer);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string text_;        // in code page 932
  std::size_t position_ = 0;
};

}  // namespace kvl

// Program files as the reader sees them: lines of at most 257 characters,
// read in bounded pieces and converted from UTF-8 as they are read.
#pragma once

#include <cstddef>
#include <cstdio>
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

// A program file handed out line by line. A file opened by path is read in
// pieces of 64 KiB as its lines are asked for, so a file of any length (or an
// endless one, or a pipe) starts running at once in bounded memory. Its
// encoding is decided at its first non-ASCII byte: UTF-8 when the 64 KiB from
// there are UTF-8, converted to code page 932 as it is read; otherwise code
// page 932 as it stands.
class InputFile {
 public:
  // A file whose whole text is at hand (tests, the window's open file).
  InputFile(std::string name, std::string bytes);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens a file for reading; null (errno set) when it cannot be opened or
  // is a directory.
  static std::unique_ptr<InputFile> open(const std::string& path);

  // Copies the next line into the line buffer; false at the end of the file.
  bool read_line(char* line_buffer);
  // Whether reading stopped early on an error (the lines before it were read).
  bool read_failed() const { return read_failed_; }
  const std::string& name() const { return name_; }

 private:
  enum class Encoding { undecided, cp932, utf8 };
  InputFile(std::string name, std::FILE* stream);
  // Reads more of the file into raw_; false at its end.
  bool read_more();
  // Converts raw bytes into text_ until `wanted` bytes or a line end wait
  // there, or the file has ended.
  void fill(std::size_t wanted);

  std::string name_;
  std::FILE* stream_ = nullptr;     // null once the whole file is in raw_ or text_
  std::string raw_;                 // bytes read and not yet converted
  std::string text_;                // code page 932 text, delivered up to position_
  std::size_t position_ = 0;
  Encoding encoding_ = Encoding::undecided;
  bool read_failed_ = false;
  bool fifo_ = false;               // opened without waiting for a writer: reads wait instead
  bool regular_ = false;            // a regular file, whose bytes are all there to read
};

}  // namespace kvl

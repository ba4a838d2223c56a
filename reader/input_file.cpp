// File line reading with CR LF, LF and CR line ends and splitting of long lines.
#include "reader/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reader/text_encoding.h"

namespace kvl {

std::size_t next_line_piece(std::string_view text, std::size_t start, std::size_t& piece_length) {
  std::size_t i = start;
  while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
    const bool pair = is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                      text[i + 1] != '\n' && text[i + 1] != '\r';
    const std::size_t width = pair ? 2 : 1;
    if (i + width - start > LINE_CHARS_MAX) {
      piece_length = i - start;
      return i;
    }
    i += width;
  }
  piece_length = i - start;
  if (i < text.size() && text[i] == '\r') ++i;
  if (i < text.size() && text[i] == '\n' && (i == start + piece_length || text[i - 1] == '\r')) ++i;
  return i;
}

void store_line(char* line_buffer, std::string_view piece) {
  std::size_t length = piece.size() < LINE_BUFFER_SIZE - 2 ? piece.size() : LINE_BUFFER_SIZE - 2;
  for (std::size_t i = 0; i < length; ++i) line_buffer[i] = piece[i] == '\0' ? ' ' : piece[i];
  line_buffer[length] = '\n';
  line_buffer[length + 1] = '\0';
}

InputFile::InputFile(std::string name, std::string bytes) : name_(std::move(name)) {
  text_ = is_utf8_with_non_ascii(bytes) ? utf8_to_cp932(bytes) : std::move(bytes);
}

std::unique_ptr<InputFile> InputFile::open(const std::string& path, bool& read_failed) {
  read_failed = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  // A directory opens for reading on Linux and fails only at the first read;
  // it is no file to run or load.
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  std::string bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  read_failed = std::ferror(file) != 0;
  std::fclose(file);
  return std::make_unique<InputFile>(path, std::move(bytes));
}

bool InputFile::read_line(char* line_buffer) {
  if (position_ >= text_.size()) return false;
  std::size_t length;
  const std::size_t following = next_line_piece(text_, position_, length);
  store_line(line_buffer, std::string_view(text_).substr(position_, length));
  position_ = following;
  return true;
}

}  // namespace kvl

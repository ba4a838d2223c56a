// File line reading with CR LF, LF and CR line ends and splitting of long
// lines, in bounded pieces with UTF-8 converted as it is read.
#include "reader/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

constexpr std::size_t READ_PIECE = 64 * 1024;

bool is_ascii(unsigned char c) { return c < 0x80; }

// Length of the longest prefix of text that does not end inside a UTF-8
// sequence (a sequence cut by the end of what has been read so far).
std::size_t whole_utf8(std::string_view text) {
  std::size_t end = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if (is_ascii(c)) break;
    if (c >= 0xC0) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (length > back) end = text.size() - back;
      break;
    }
  }
  return end;
}

// Whether text holds a whole line end (a CR at its very end may be the first
// half of a CR LF).
bool holds_line_end(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end != std::string_view::npos && !(text[end] == '\r' && end + 1 == text.size());
}

}  // namespace

InputFile::InputFile(std::string name, std::string bytes) : name_(std::move(name)), raw_(std::move(bytes)) {}

InputFile::InputFile(std::string name, std::FILE* stream) : name_(std::move(name)), stream_(stream) {}

InputFile::~InputFile() {
  if (stream_) std::fclose(stream_);
}

std::unique_ptr<InputFile> InputFile::open(const std::string& path) {
  // Opening a FIFO waits for its writer; opened without waiting, the run
  // starts at once and the first read waits instead.
  struct stat named;
  const bool fifo = stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  std::FILE* file = nullptr;
  if (fifo) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && !(file = fdopen(fd, "rb"))) ::close(fd);
  } else {
    file = std::fopen(path.c_str(), "rb");
  }
  if (!file) return nullptr;
  // A directory opens for reading on Linux and fails only at the first read;
  // it is no file to run or load.
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  std::unique_ptr<InputFile> input(new InputFile(path, file));
  input->fifo_ = fifo;
  input->regular_ = !fifo && fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
  return input;
}

bool InputFile::read_more() {
  if (!stream_) return false;
  const std::size_t old_size = raw_.size();
  raw_.resize(old_size + READ_PIECE);
  // What a pipe holds now is taken at once: a program piped in runs as its
  // lines arrive.
  ssize_t got;
  for (;;) {
    // A FIFO reads as ended while no writer has opened it: it is waited on
    // until bytes come or its last writer has closed it.
    if (fifo_) {
      pollfd waited = {fileno(stream_), POLLIN, 0};
      if (poll(&waited, 1, -1) < 0 && errno == EINTR) continue;
    }
    got = ::read(fileno(stream_), raw_.data() + old_size, READ_PIECE);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN)) break;
  }
  raw_.resize(old_size + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  if (got <= 0) {
    read_failed_ = got < 0;
    std::fclose(stream_);
    stream_ = nullptr;
    return false;
  }
  return true;
}

void InputFile::fill(std::size_t wanted) {
  if (position_ > READ_PIECE) {
    text_.erase(0, position_);
    position_ = 0;
  }
  while (text_.size() - position_ < wanted && !holds_line_end(std::string_view(text_).substr(position_))) {
    if (raw_.empty() && !read_more()) return;
    if (encoding_ == Encoding::undecided) {
      const std::size_t first = static_cast<std::size_t>(
          std::find_if(raw_.begin(), raw_.end(), [](char c) { return !is_ascii(static_cast<unsigned char>(c)); }) -
          raw_.begin());
      if (first == raw_.size()) {
        text_ += raw_;
        raw_.clear();
        continue;
      }
      // A pipe or terminal gives its lines as they are written: the
      // encoding is decided on the line that holds the first non-ASCII byte.
      while (raw_.size() - first < READ_PIECE &&
             (regular_ || !holds_line_end(std::string_view(raw_).substr(first))) && read_more()) {
      }
      std::string_view window = std::string_view(raw_).substr(first);
      if (stream_) window = window.substr(0, whole_utf8(window));
      encoding_ = is_utf8_with_non_ascii(window) ? Encoding::utf8 : Encoding::cp932;
    }
    if (encoding_ == Encoding::cp932) {
      text_ += raw_;
      raw_.clear();
      continue;
    }
    std::size_t take = stream_ ? whole_utf8(raw_) : raw_.size();
    if (take == 0) {
      if (!read_more()) take = raw_.size();
      else continue;
    }
    text_ += utf8_to_cp932(std::string_view(raw_).substr(0, take));
    raw_.erase(0, take);
  }
}

bool InputFile::read_line(char* line_buffer) {
  // A piece is found from its line end or from at most a line's characters.
  fill(LINE_CHARS_MAX + 3);
  if (position_ >= text_.size()) return false;
  std::size_t length;
  const std::size_t following = next_line_piece(text_, position_, length);
  store_line(line_buffer, std::string_view(text_).substr(position_, length));
  position_ = following;
  return true;
}

}  // namespace kvl

// The image file: records of a four-byte reserved field, width and height
// (two bytes each, low byte first) and rows of three bit planes, appended by
// save_image and handed out by reference for the drawing store.
#include "reader/saved_image.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "console/conprint.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

constexpr long HEADER_SIZE = 8;
constexpr int DIMENSION_MAX = 0xFFFF;  // width and height are stored in two bytes

long row_bytes(int w) { return (3L * w + 7) / 8; }

struct Header {
  int w, h;
};

// Opens the stream if no operation has opened it yet; "open error" when the
// file cannot be opened.
bool ensure_open(Interp& I, const char* name, const char* mode) {
  ImageFile& f = I.images;
  if (!f.stream) f.stream = std::fopen(name, mode);
  if (!f.stream) conprint(I, "open error\n");
  return f.stream != nullptr;
}

long file_length(std::FILE* stream) {
  const long here = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  const long length = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return length;
}

// Reads the header of the record at the stream's position; false when the
// file ends inside it.
bool read_header(std::FILE* stream, Header& header) {
  unsigned char bytes[HEADER_SIZE];
  if (std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes) return false;
  header.w = bytes[4] | bytes[5] << 8;
  header.h = bytes[6] | bytes[7] << 8;
  return true;
}

// Packs one row of w pixels: bit 0 of every pixel, then bit 1, then bit 2,
// most significant bit first; out holds row_bytes(w) zero bytes.
void pack_row(const std::uint8_t* pixels, int w, std::uint8_t* out) {
  for (int plane = 0; plane < 3; ++plane)
    for (int x = 0; x < w; ++x) {
      const long bit = static_cast<long>(plane) * w + x;
      if (pixels[x] >> plane & 1) out[bit / 8] |= static_cast<std::uint8_t>(0x80 >> bit % 8);
    }
}

// The inverse of pack_row: adds each plane's bit into the pixels, which start at 0.
void unpack_row(const std::uint8_t* row, int w, std::uint8_t* pixels) {
  for (int plane = 0; plane < 3; ++plane)
    for (int x = 0; x < w; ++x) {
      const long bit = static_cast<long>(plane) * w + x;
      if (row[bit / 8] >> (7 - bit % 8) & 1) pixels[x] = static_cast<std::uint8_t>(pixels[x] | 1 << plane);
    }
}

}  // namespace

ImageFile::~ImageFile() {
  if (stream) std::fclose(stream);
}

// The record goes at the end of the file also when the stream was opened for
// reading, and the stream is left there.
void save_image(Interp& I, const std::uint8_t* pixels, int w, int h) {
  if (w < 0 || h < 0 || w > DIMENSION_MAX || h > DIMENSION_MAX) return;
  if (!ensure_open(I, "b.out", "ab+")) return;
  ImageFile& f = I.images;
  std::fseek(f.stream, 0, SEEK_END);
  const long position = std::ftell(f.stream);
  const long row = row_bytes(w);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(HEADER_SIZE + row * h), 0);
  record[4] = static_cast<std::uint8_t>(w & 0xFF);
  record[5] = static_cast<std::uint8_t>(w >> 8);
  record[6] = static_cast<std::uint8_t>(h & 0xFF);
  record[7] = static_cast<std::uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y)
    pack_row(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w,
             record.data() + HEADER_SIZE + row * y);
  std::fwrite(record.data(), 1, record.size(), f.stream);
  std::fflush(f.stream);
  f.last_saved = static_cast<std::int32_t>(position);
}

// A record that the file does not hold completely counts as the end of the
// file: nothing is printed and the position stays where it was.
TermRef load_next_image(Interp& I, const char* name) {
  if (!ensure_open(I, name, "rb+")) return nullptr;
  std::FILE* stream = I.images.stream;
  const long position = std::ftell(stream);
  const long length = file_length(stream);
  Header header;
  if (position < 0 || position > std::numeric_limits<std::int32_t>::max() || !read_header(stream, header) ||
      length - position - HEADER_SIZE < row_bytes(header.w) * header.h) {
    std::fseek(stream, position, SEEK_SET);
    return nullptr;
  }
  auto* block = new (std::nothrow) std::byte[2 * sizeof(Word)];
  if (!block) end_program(I, 0);
  I.ws.persistent.emplace_back(block);
  Word* ref = records_at<Word>(block);
  ref[0] = IMAGE_TAG;
  ref[1] = static_cast<Word>(static_cast<std::uint32_t>(position));
  conprint(I, "load %ld\n", position);
  std::fseek(stream, position + HEADER_SIZE + row_bytes(header.w) * header.h, SEEK_SET);
  return ref;
}

// Rows that lie beyond the end of the file are left out of the block; the
// missing bytes of a row cut by the end of the file read as zero bits.
void show_image(Interp& I, int x, int y, TermRef ref) {
  if (!ensure_open(I, "b.out", "rb+")) return;
  std::FILE* stream = I.images.stream;
  const long remembered = std::ftell(stream);
  const long position = int_value(ref);
  conprint(I, "actual %ld\n", position);
  Header header;
  if (position >= 0 && std::fseek(stream, position, SEEK_SET) == 0 && read_header(stream, header) &&
      header.w > 0) {
    const long row = row_bytes(header.w);
    const long available = file_length(stream) - position - HEADER_SIZE;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(row * header.h, available)), 0);
    const long got = static_cast<long>(std::fread(bytes.data(), 1, bytes.size(), stream));
    const long rows = (got + row - 1) / row;
    bytes.resize(static_cast<std::size_t>(row * rows), 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(header.w * rows), 0);
    for (long r = 0; r < rows; ++r) unpack_row(bytes.data() + row * r, header.w, pixels.data() + header.w * r);
    if (rows > 0) {
      I.session.drawing.append_pixels(x, y, header.w, static_cast<int>(rows), pixels.data());
      I.front_end.drawing_changed();
    }
  }
  std::fseek(stream, remembered, SEEK_SET);
}

}  // namespace kvl

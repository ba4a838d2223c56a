// iconv-based conversion between code page 932 and UTF-8.
#include "reader/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace kvl {

namespace {

// Written in place of each UTF-8 character that code page 932 cannot hold; the header calls it the
// geta mark.
constexpr std::string_view GETA_MARK_CP932 = "\x81\xac";
constexpr std::string_view REPLACEMENT_UTF8 = "\xef\xbf\xbd";

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t length;
  std::uint32_t code;
  // ASCII is one byte. Lead bytes 0xC0, 0xC1 and 0xF5 and above never start a valid sequence, and
  // neither does a lone continuation byte 0x80 to 0xBF, so all of these fall to the final else.
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) { length = 2; code = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { length = 3; code = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { length = 4; code = c & 0x07; }
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    code = (code << 6) | (d & 0x3F);
  }
  // Two-byte overlongs are already excluded because the lead byte range starts at 0xC2. For
  // example, E0 80 80 decodes to code 0, which is below 0x800, so the result is 0.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

// Converts with iconv; an unconvertible input sequence of `skip` bytes (the
// whole character) is replaced by `replacement`.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool from_utf8) {
  iconv_t cd = iconv_open(to, from);
  // If iconv cannot open this pair of encodings, the text comes back unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2 + 8);
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    // On success the loop ends once in_left is 0. E2BIG only means the 4096-byte buffer filled up,
    // and it was just flushed into out, so the next round goes on where iconv stopped.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one character and go on after it.
    std::size_t skip = 1;
    // From UTF-8, a whole well-formed sequence becomes one replacement and a malformed byte is
    // skipped alone. From code page 932, a valid lead and trail pair is skipped together;
    // otherwise one byte is skipped.
    if (from_utf8) {
      const std::size_t offset = static_cast<std::size_t>(in - text.data());
      skip = utf8_sequence_length(text, offset);
      if (skip == 0) skip = 1;
    } else if (is_cp932_lead_byte(static_cast<unsigned char>(*in)) && in_left >= 2 &&
               is_cp932_trail_byte(static_cast<unsigned char>(in[1]))) {
      skip = 2;
    }
    out.append(replacement);
    in += skip;
    in_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

bool is_cp932_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool is_cp932_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// For example, "abc" gives false, and a stray 0x80 gives false even after a valid multi-byte
// sequence.
bool is_utf8_with_non_ascii(std::string_view text) {
  bool non_ascii = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) return false;
    non_ascii = non_ascii || length > 1;
    i += length;
  }
  return non_ascii;
}

std::string utf8_to_cp932(std::string_view text) {
  return convert("CP932", "UTF-8", text, GETA_MARK_CP932, true);
}

std::string cp932_to_utf8(std::string_view text) {
  return convert("UTF-8", "CP932", text, REPLACEMENT_UTF8, false);
}

}  // namespace kvl

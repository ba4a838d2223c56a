// Conversion between code page 932 (the interpreter's text) and UTF-8 (Linux
// files and terminals), through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

bool is_cp932_lead_byte(unsigned char c);
// A byte that may follow a lead byte as the second half of a character.
bool is_cp932_trail_byte(unsigned char c);

// True when text is well-formed UTF-8 and holds at least one non-ASCII byte.
bool is_utf8_with_non_ascii(std::string_view text);

// Characters without a code page 932 form become the geta mark.
std::string utf8_to_cp932(std::string_view text);

// Bytes that are not code page 932 become U+FFFD.
std::string cp932_to_utf8(std::string_view text);

}  // namespace kvl

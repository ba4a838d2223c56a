// Conversion between code page 932 and UTF-8: valid characters, and bytes
// that form no character, which are replaced without swallowing what follows.
#include <gtest/gtest.h>

#include <string>

#include "reader/text_encoding.h"

namespace kvl {
namespace {

// One parameter case: the input bytes, the expected output, and a label that is printed when the
// comparison fails.
struct Conversion {
  const char* what;
  std::string from;
  std::string to;
};

class Cp932ToUtf8 : public ::testing::TestWithParam<Conversion> {};

TEST_P(Cp932ToUtf8, Converts) { EXPECT_EQ(cp932_to_utf8(GetParam().from), GetParam().to) << GetParam().what; }

// Each case runs through cp932_to_utf8 on its own. The last four turn a byte that forms no
// character into the three-byte replacement sequence. The line feed or quote after that byte is
// still converted, not taken in as a trail byte. A lead and trail pair without a character gives a
// single replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932ToUtf8,
    ::testing::Values(Conversion{"ascii", "abc\n", "abc\n"},
                      Conversion{"kanji", "\x93\xfa\x96\x7b", "日本"},
                      Conversion{"half-width katakana", "\xb1", "ｱ"},
                      Conversion{"backslash stays a backslash", "a\\n", "a\\n"},
                      Conversion{"lone lead byte before a line feed", "\xe3\n", "\xef\xbf\xbd\n"},
                      Conversion{"lone lead byte before a quote", "\"\xe3\"", "\"\xef\xbf\xbd\""},
                      Conversion{"lone lead byte at the end", "x\x81", "x\xef\xbf\xbd"},
                      Conversion{"lead and trail byte without a character", "\x85\x40z", "\xef\xbf\xbdz"}));

// A character with no code page 932 form, such as the emoji, becomes a two-byte mark, and the
// letters on either side keep their places.
TEST(Utf8ToCp932, ConvertsAndMarksWhatHasNoCodePage932Form) {
  EXPECT_EQ(utf8_to_cp932("日本\n"), "\x93\xfa\x96\x7b\n");
  EXPECT_EQ(utf8_to_cp932("a😀b"), "a\x81\xac" "b");  // the geta mark
}

TEST(Utf8Detection, NeedsWellFormedNonAsciiText) {
  EXPECT_TRUE(is_utf8_with_non_ascii("caf\xc3\xa9"));
  EXPECT_FALSE(is_utf8_with_non_ascii("plain"));
  // Code page 932 bytes that are not well-formed UTF-8 give false, just as plain ASCII does.
  EXPECT_FALSE(is_utf8_with_non_ascii("\x93\xfa\x96\x7b"));
}

}  // namespace
}  // namespace kvl

// The image file "b.out": the byte layout of saved records, references handed
// out one record after another, showing a record as a pixel block, and files
// that end early or hold garbage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/unify.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::ScratchDirectory;
using test::TestInterp;
using Bytes = std::vector<std::uint8_t>;

// Runs a test in a fresh directory of its own, since the file names are fixed.
class ImageFileTest : public ::testing::Test {
 protected:
  // The scratch directory comes first, so b.out starts absent, then an interpreter started on an
  // empty program.
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDirectory>("kvl_image");
    t_ = std::make_unique<TestInterp>();
    t_->start("");
  }
  // The interpreter, which may still hold b.out open, is destroyed before the directory it works
  // in.
  void TearDown() override {
    t_.reset();
    scratch_.reset();
  }

  Interp& I() { return t_->I; }
  std::string console() const { return t_->console(); }

  // Reads the whole of b.out as bytes; an absent file gives an empty vector.
  static Bytes file_bytes() {
    std::ifstream in("b.out", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces b.out with exactly these bytes, to plant files that are short or garbled.
  static void write_file(const Bytes& bytes) {
    std::ofstream out("b.out", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Left public so a test can swap in a new interpreter, which reads b.out from its start again.
  std::unique_ptr<TestInterp> t_;

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
};

// A 32 x 32 block of one colour: 32 pixels at three bits a pixel give 12 bytes a row, so the
// record is 8 + 32 * 12 = 392 bytes.
Bytes grid(std::uint8_t colour) { return Bytes(32 * 32, colour); }

// A 32 x 32 grid in which every colour occurs in every row and column.
Bytes varied_grid() {
  // Colour (x + 3y) mod 8; because the colours vary across rows and columns, a swapped plane, row
  // or column changes the decoded block.
  Bytes pixels(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pixels[static_cast<std::size_t>(y * 32 + x)] = static_cast<std::uint8_t>((x + 3 * y) % 8);
  return pixels;
}

// A reference is two words: the image tag, then the record's byte position in b.out, as the tests
// also build by hand.
std::int32_t position_of(TermRef ref) {
  EXPECT_EQ(ref[0], IMAGE_TAG);
  return int_value(ref);
}

// Records go back to back: the first at 0, the second at 392 where the first ends, and last_saved
// holds where the latest began.
TEST_F(ImageFileTest, TwoGridsMakeAFileOf784BytesWithTheSecondAt392) {
  save_image(I(), grid(1).data(), 32, 32);
  EXPECT_EQ(I().images.last_saved, 0);
  save_image(I(), grid(2).data(), 32, 32);
  EXPECT_EQ(I().images.last_saved, 392);
  EXPECT_EQ(file_bytes().size(), 784u);
}

// Width 300 is 0x012C, stored 0x2C then 0x01; height 2 is stored 0x02, 0x00.
TEST_F(ImageFileTest, RecordStartsWithFourZeroBytesThenWidthAndHeightLowByteFirst) {
  const Bytes pixels(300 * 2, 0);
  save_image(I(), pixels.data(), 300, 2);
  const Bytes bytes = file_bytes();
  ASSERT_EQ(bytes.size(), 8u + 2 * 113);  // (900 + 7) / 8 = 113 bytes a row
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, 0, 0x2C, 0x01, 0x02, 0x00}));
}

// Colour 5 sets bits 0 and 2, so each row is plane 0 all ones, plane 1 all zeros and plane 2 all
// ones, 4 bytes apiece.
TEST_F(ImageFileTest, ColourFiveRowsHoldPlaneZeroOnesPlaneOneZerosPlaneTwoOnes) {
  save_image(I(), grid(5).data(), 32, 32);
  const Bytes bytes = file_bytes();
  ASSERT_EQ(bytes.size(), 392u);
  const Bytes row = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int y = 0; y < 32; ++y) {
    const auto start = bytes.begin() + 8 + 12 * y;
    EXPECT_EQ(Bytes(start, start + 12), row) << "row " << y;
  }
}

// A row holds plane 0 for every pixel, then plane 1, then plane 2, packed high bit first: 9 bits
// in 2 bytes. For 1, 2, 4, pixel 0 in plane 0 is bit 0 (0x80), pixel 1 in plane 1 is bit 4 (0x08),
// and pixel 2 in plane 2 is bit 8, the top of the second byte.
TEST_F(ImageFileTest, RowsOfThreePixelsTakeTwoBytesWithTheNinthBitOnTop) {
  struct Case {
    Bytes pixels;
    Bytes row;
  };
  const Case cases[] = {
      {{0, 0, 4}, {0x00, 0x80}},
      {{1, 2, 4}, {0x88, 0x80}},
      {{7, 0, 0}, {0x92, 0x00}},
      {{7, 7, 7}, {0xFF, 0x80}},
  };
  for (const Case& c : cases) {
    // A new file and interpreter for each case, so the record sits at 0 and the file is 8 header
    // bytes plus 2 row bytes.
    std::filesystem::remove("b.out");
    t_ = std::make_unique<TestInterp>();
    t_->start("");
    save_image(I(), c.pixels.data(), 3, 1);
    const Bytes bytes = file_bytes();
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.end()), c.row) << int(c.pixels[0]) << int(c.pixels[1]) << int(c.pixels[2]);
  }
}

TEST_F(ImageFileTest, PixelRowsAreWrittenTopRowFirst) {
  const Bytes pixels = {1, 1, 1, 0, 0, 0};  // row 0 colour 1, row 1 colour 0
  save_image(I(), pixels.data(), 3, 2);
  const Bytes bytes = file_bytes();
  ASSERT_EQ(bytes.size(), 12u);
  // Row 0 has colour 1, so plane 0 gives bits 111 and then zeros: 0xE0, 0x00. Row 1 is all zeros.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.end()), (Bytes{0xE0, 0x00, 0x00, 0x00}));
}

// The record starts at the old end, 100, and the file grows to 100 + 392 bytes.
TEST_F(ImageFileTest, SavingAppendsToAnExistingFile) {
  write_file(Bytes(100, 0));
  save_image(I(), grid(3).data(), 32, 32);
  EXPECT_EQ(I().images.last_saved, 100);
  EXPECT_EQ(file_bytes().size(), 492u);
}

// Each call hands out the record after the previous one and prints its position; past the last
// record it returns null and prints nothing.
TEST_F(ImageFileTest, ReferencesFollowOneAnotherAndTheEndGivesNone) {
  save_image(I(), grid(1).data(), 32, 32);
  save_image(I(), grid(2).data(), 32, 32);
  t_ = std::make_unique<TestInterp>();  // a later run reads the file from its start
  t_->start("");
  const std::string before = console();
  EXPECT_EQ(position_of(load_next_image(I(), "b.out")), 0);
  EXPECT_EQ(position_of(load_next_image(I(), "b.out")), 392);
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
  EXPECT_EQ(console().substr(before.size()), "load 0\nload 392\n");
}

// Loading leaves heap_top where it was, so the reference is not placed in the query's heap region.
TEST_F(ImageFileTest, AReferenceOutlivesTheHeapRegionOfItsQuery) {
  save_image(I(), grid(1).data(), 32, 32);
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  std::byte* const mark = I().ws.heap_top;
  TermRef ref = load_next_image(I(), "b.out");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(I().ws.heap_top, mark);
}

// Though b.out is open for reading, the save still lands at the end of the file, at 392.
TEST_F(ImageFileTest, SavingAfterLoadingStillAppendsAtTheEnd) {
  save_image(I(), grid(1).data(), 32, 32);
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  ASSERT_NE(load_next_image(I(), "b.out"), nullptr);  // the stream is now open for reading
  save_image(I(), grid(2).data(), 32, 32);
  EXPECT_EQ(I().images.last_saved, 392);
  EXPECT_EQ(file_bytes().size(), 784u);
}

// A failed load must not create the file it could not open.
TEST_F(ImageFileTest, LoadingFromAMissingFileSaysOpenError) {
  const std::string before = console();
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
  EXPECT_EQ(console().substr(before.size()), "open error\n");
  EXPECT_FALSE(std::filesystem::exists("b.out"));
}

// show_image reads the record at the reference's position and prints that position. It appends one
// pixel item whose x0 and y0 are the given place and whose x1 and y1 are the width and height.
TEST_F(ImageFileTest, ShowAppendsTheDecodedPixelsAndLeavesTheLoadPositionAlone) {
  const Bytes pixels = varied_grid();
  save_image(I(), grid(6).data(), 32, 32);
  save_image(I(), pixels.data(), 32, 32);
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  TermRef first = load_next_image(I(), "b.out");
  ASSERT_NE(first, nullptr);
  Word second[2] = {IMAGE_TAG, 392};
  const std::string before = console();
  show_image(I(), 40, 50, second);
  EXPECT_EQ(console().substr(before.size()), "actual 392\n");
  EXPECT_EQ(t_->front_end.drawing_changes, 1);
  const std::vector<DrawItem> items = t_->session.drawing.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, DRAW_PIXELS);
  EXPECT_EQ(items[0].x0, 40);
  EXPECT_EQ(items[0].y0, 50);
  EXPECT_EQ(items[0].x1, 32);
  EXPECT_EQ(items[0].y1, 32);
  EXPECT_EQ(items[0].pixels, pixels);
  // Showing reads on its own, so the next load still follows record 0.
  EXPECT_EQ(position_of(load_next_image(I(), "b.out")), 392);
}

// Three pixels take 9 bits, so each row is padded to 2 bytes and the next row starts on a fresh
// byte.
TEST_F(ImageFileTest, ShowOfARecordWithOddWidthDecodesEveryRowFromAByteBoundary) {
  const Bytes pixels = {1, 2, 4, 7, 3, 5, 6, 0, 2};  // three rows of three
  save_image(I(), pixels.data(), 3, 3);
  Word ref[2] = {IMAGE_TAG, 0};
  show_image(I(), 0, 0, ref);
  const std::vector<DrawItem> items = t_->session.drawing.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].x1, 3);
  EXPECT_EQ(items[0].y1, 3);
  EXPECT_EQ(items[0].pixels, pixels);
}

// The second record needs 392 bytes but only 200 follow it, so it counts as the end. Asking again
// still gives null and prints nothing.
TEST_F(ImageFileTest, ARecordCutShortCountsAsTheEndOfTheFile) {
  save_image(I(), grid(1).data(), 32, 32);
  save_image(I(), grid(2).data(), 32, 32);
  Bytes bytes = file_bytes();
  bytes.resize(392 + 200);
  write_file(bytes);
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  const std::string before = console();
  EXPECT_EQ(position_of(load_next_image(I(), "b.out")), 0);
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
  EXPECT_EQ(console().substr(before.size()), "load 0\n");
}

// Sizes above 255 need both bytes of the width and the height: a record read
// with the wrong size would end at the wrong place and show the wrong block.
TEST_F(ImageFileTest, RecordsWiderOrHigherThan255PixelsLoadAndShowWhole) {
  struct Case {
    int w, h;
  };
  const Case cases[] = {{300, 2}, {2, 300}, {3, 3}};
  std::vector<Bytes> saved;
  for (const Case& c : cases) {
    Bytes pixels(static_cast<std::size_t>(c.w * c.h));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 5 % 8);
    save_image(I(), pixels.data(), c.w, c.h);
    saved.push_back(pixels);
  }
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  std::vector<TermRef> refs;
  // Loads until the end of the file gives null.
  for (TermRef ref; (ref = load_next_image(I(), "b.out"));) refs.push_back(ref);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(position_of(refs[1]), 8 + 2 * 113);   // 300 pixels a row take 113 bytes
  EXPECT_EQ(position_of(refs[2]), 234 + 8 + 300);  // 2 pixels a row take 1 byte
  for (TermRef ref : refs) show_image(I(), 0, 0, ref);
  const std::vector<DrawItem> items = t_->session.drawing.items();
  ASSERT_EQ(items.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].x1, cases[i].w);
    EXPECT_EQ(items[i].y1, cases[i].h);
    EXPECT_EQ(items[i].pixels, saved[i]);
  }
}

// Five bytes cannot hold the 8-byte header.
TEST_F(ImageFileTest, AHeaderCutShortCountsAsTheEndOfTheFile) {
  write_file({0, 0, 0, 0, 32});
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
}

TEST_F(ImageFileTest, ShowingARecordCutShortKeepsOnlyTheRowsTheFileHolds) {
  save_image(I(), grid(7).data(), 32, 32);
  Bytes bytes = file_bytes();
  bytes.resize(8 + 12 * 2 + 5);  // two whole rows and five bytes of the third
  write_file(bytes);
  t_ = std::make_unique<TestInterp>();
  t_->start("");
  Word ref[2] = {IMAGE_TAG, 0};
  show_image(I(), 0, 0, ref);
  const std::vector<DrawItem> items = t_->session.drawing.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].x1, 32);
  // A row only partly in the file still counts, so the height is 3, not 2.
  ASSERT_EQ(items[0].y1, 3);
  Bytes expected(32 * 3, 7);
  // The third row has its first plane's 32 bits and 8 bits of the second.
  for (int x = 0; x < 32; ++x) expected[static_cast<std::size_t>(64 + x)] = x < 8 ? 3 : 1;
  EXPECT_EQ(items[0].pixels, expected);
}

// The header claims 65535 by 65535, but only 3 bytes follow. Loading gives null, while showing
// builds one partial row of width 65535 in which pixels past the 24 bits present read as 0.
TEST_F(ImageFileTest, GarbageSizesNeverReachPastTheFile) {
  write_file({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0xCD, 0xEF});
  EXPECT_EQ(load_next_image(I(), "b.out"), nullptr);
  Word ref[2] = {IMAGE_TAG, 0};
  show_image(I(), 0, 0, ref);
  const std::vector<DrawItem> items = t_->session.drawing.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].x1, 65535);
  EXPECT_EQ(items[0].y1, 1);
  ASSERT_EQ(items[0].pixels.size(), 65535u);
  EXPECT_EQ(items[0].pixels[0], 1);  // 0xAB: its first bit is bit 0 of pixel 0
  EXPECT_EQ(items[0].pixels[1], 0);
  EXPECT_EQ(items[0].pixels[100], 0);
}

// Nothing can be read at 5000: the position is still printed, but no item is added and the front
// end hears of no change.
TEST_F(ImageFileTest, ShowingAPositionBeyondTheFileAppendsNothing) {
  save_image(I(), grid(1).data(), 32, 32);
  Word ref[2] = {IMAGE_TAG, 5000};
  const std::string before = console();
  show_image(I(), 0, 0, ref);
  EXPECT_EQ(console().substr(before.size()), "actual 5000\n");
  EXPECT_TRUE(t_->session.drawing.items().empty());
  EXPECT_EQ(t_->front_end.drawing_changes, 0);
}

// The second interpreter queries the file the first one wrote. Each savedimage call takes the next
// record, shown as <image N>, and the third call fails at the end.
TEST_F(ImageFileTest, SavedimageHandsOutTheRecordsInTurnThenFails) {
  save_image(I(), grid(1).data(), 32, 32);
  save_image(I(), grid(2).data(), 32, 32);
  t_ = std::make_unique<TestInterp>();
  t_->start("?- savedimage(A), savedimage(B).\n?- savedimage(C).\n");
  const std::string console_text = console();
  EXPECT_NE(console_text.find("load 0\nload 392\n  A = <image 0>\n  B = <image 392>\nyes.\n"), std::string::npos)
      << console_text;
  EXPECT_NE(console_text.find("| ?- savedimage(C).\nno.\n"), std::string::npos) << console_text;
}

// With no b.out, the predicate prints open error and fails.
TEST_F(ImageFileTest, SavedimageWithoutAFileSaysOpenErrorAndFails) {
  t_ = std::make_unique<TestInterp>();
  t_->start("?- savedimage(R).\n");
  EXPECT_NE(console().find("| ?- savedimage(R).\nopen error\nno.\n"), std::string::npos) << console();
}

}  // namespace
}  // namespace kvl

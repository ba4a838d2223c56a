// Inputs a whole program cannot easily carry: a hundred thousand typed lines,
// and a transcript whose replacement file cannot be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/program_end.h"
#include "reader/transcript.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"

namespace kvl::test {
namespace {

// A fresh directory as the current one: the end of console input writes "a.out".
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDirectory>("kvl_hostile");
  }
  void TearDown() override {
    scratch_.reset();
  }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
  }

  // Runs the program, then the typed lines; returns the exit status.
  static int run_with_console(TestInterp& t, const std::string& program) {
    if (std::optional<int> status = t.start(program)) return *status;
    try {
      run_console(t.I);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the console loop returned without ending the program";
    return -1;
  }

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
};

using TypedLines = ScratchDirTest;

TEST_F(TypedLines, AHundredThousandQueriesAreAllAnsweredQuickly) {
  constexpr int LINES = 100000;
  TestInterp t;
  for (int i = 0; i < LINES; ++i) t.front_end.typed.push_back("?- p(X).");
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(run_with_console(t, "p(1).\r\n"), 0);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  EXPECT_EQ(count(t.console(), "  X = 1\nyes.\n"), static_cast<std::size_t>(LINES));
  EXPECT_TRUE(t.front_end.typed.empty());
  // Linear work takes well under a second; this bound only catches a loop
  // that grows with the number of lines read so far.
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(count(read_file("a.out"), "yes.\r\n"), static_cast<std::size_t>(LINES));
}

using Transcript = ScratchDirTest;

TEST_F(Transcript, ReplacesThePreviousFileAndLeavesNothingElse) {
  std::ofstream("a.out", std::ios::binary) << "previous\r\n";
  TestInterp t;
  EXPECT_EQ(run_with_console(t, "p(1).\r\n?- p(X).\r\n"), 0);
  const std::string transcript = read_file("a.out");
  EXPECT_EQ(transcript.find("previous"), std::string::npos);
  EXPECT_NE(transcript.find("  X = 1\r\nyes.\r\n"), std::string::npos);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);
}

// The new text goes to "a.out.<process id>.tmp" first; a directory of that
// name makes the write fail however privileged the test runs.
TEST_F(Transcript, AFailedWriteLeavesThePreviousFileUntouched) {
  std::ofstream("a.out", std::ios::binary) << "previous\r\n";
  std::filesystem::create_directory("a.out." + std::to_string(::getpid()) + ".tmp");
  TestInterp t;
  EXPECT_EQ(run_with_console(t, "p(1).\r\n?- p(X).\r\n"), 1);
  EXPECT_EQ(read_file("a.out"), "previous\r\n");
  const std::string console = t.console();
  ASSERT_GE(console.size(), 18u);
  EXPECT_EQ(console.substr(console.size() - 18), "a.out write error\n");
}

}  // namespace
}  // namespace kvl::test

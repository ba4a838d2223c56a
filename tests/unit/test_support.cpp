#include "tests/unit/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "toplevel/interpreter_thread.h"

#include "core/program_end.h"
#include "toplevel/driver.h"

namespace kvl::test {

ScratchDirectory::ScratchDirectory(const std::string& prefix) : old_dir_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

ScratchDirectory::~ScratchDirectory() {
  std::filesystem::current_path(old_dir_);
  std::filesystem::remove_all(dir_);
}

std::optional<int> TestInterp::start(const std::string& program) {
  try {
    set_current_file(I, std::make_unique<InputFile>("test.kvl", program));
    start_up(I);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

}  // namespace kvl::test

// The tests run on a thread with the interpreter's stack, as the interpreter
// does in both front ends: the recursive term routines are sized for it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 1;
  kvl::run_on_interpreter_stack([&] { status = RUN_ALL_TESTS(); });
  return status;
}

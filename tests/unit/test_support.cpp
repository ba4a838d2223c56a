#include "tests/unit/test_support.h"

#include "core/driver.h"
#include "core/program_end.h"

namespace kvl::test {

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

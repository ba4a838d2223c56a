// Fuzz target: arbitrary bytes as a program file, read by the clause reader
// during start-up; the console has no lines, so the run ends after the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_run.h"
#include "reader/char_input.h"
#include "toplevel/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvl;
  fuzz::DiscardingFrontEnd front_end;
  std::string program(reinterpret_cast<const char*>(data), size);
  fuzz::run_fuzz_interp(front_end, [&](Interp& I) {
    set_current_file(I, std::make_unique<InputFile>("fuzz.kvl", std::move(program)));
    start_up(I);
    run_console(I);
  });
  return 0;
}

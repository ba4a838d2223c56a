// Fuzz target: the whole interpreter. The input is a program file, then after
// the first 0xFF byte the typed lines, one per "\n"; once they run out the
// console ends, and the watchdog ends a run that goes on too long.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_run.h"
#include "reader/char_input.h"
#include "toplevel/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvl;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\xFF');
  fuzz::DiscardingFrontEnd front_end;
  if (split != std::string_view::npos) {
    std::string_view rest = input.substr(split + 1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      front_end.typed.emplace_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  std::string program(input.substr(0, split));
  fuzz::run_fuzz_interp(front_end, [&](Interp& I) {
    set_current_file(I, std::make_unique<InputFile>("fuzz.kvl", std::move(program)));
    start_up(I);
    run_console(I);
  });
  return 0;
}

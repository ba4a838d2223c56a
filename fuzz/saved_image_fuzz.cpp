// Fuzz target: arbitrary bytes as the image file "b.out" (in the current
// directory), loaded record by record and each record shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_run.h"
#include "reader/saved_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvl;
  std::FILE* file = std::fopen("b.out", "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  fuzz::DiscardingFrontEnd front_end;
  fuzz::run_fuzz_interp(front_end, [](Interp& I) {
    int shown = 0;
    while (TermRef ref = load_next_image(I, "b.out")) show_image(I, shown++ % 64, 0, ref);
  });
  return 0;
}

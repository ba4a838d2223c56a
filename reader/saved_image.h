// The image file "b.out": pixel grids appended as records of three bit
// planes per row, and read back by reference.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/workspace.h"

namespace kvl {

struct Interp;

struct ImageFile {
  std::FILE* stream = nullptr;  // opened by the first image operation, kept open
  std::int32_t last_saved = 0;  // position of the record save_image wrote last
  ~ImageFile();
};

// Appends one record for w x h pixels (one colour index 0..7 per byte).
void save_image(Interp& I, const std::uint8_t* pixels, int w, int h);
// A reference to the record at the stream's position, or null at the end of
// the file or when the file cannot be opened; the position moves past it.
TermRef load_next_image(Interp& I, const char* name);
// Appends the image that ref refers to as a pixel block at (x, y).
void show_image(Interp& I, int x, int y, TermRef ref);

}  // namespace kvl

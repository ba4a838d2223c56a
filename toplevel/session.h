// What outlives one interpreter run: the console line list, the recorded input
// lines, the count of finished output lines, the drawing store and the text
// queued for typing. The front end owns it and shares it with the window
// thread; a program opened later appends to the same lists.
#pragma once

#include <atomic>

#include "console/line_list.h"
#include "console/type_ahead.h"
#include "graphics/draw_store.h"

namespace kvl {

struct Session {
  LineList console_lines;              // everything the console shows, in order
  LineList recorded_input;             // every line the reader fetched, with its prefix
  std::atomic<int> outputLineCount{0}; // lines finished by conprint and lines entered
  DrawStore drawing;                   // drawing items and the point, region and staff tables
  TypeAhead type_ahead;                // text queued by addBuf, typed by the next key press
};

}  // namespace kvl

// The window's events as the interpreter thread handles them while it waits
// for a typed line: the line itself, point clicks, timer ticks and commits of
// the grid editor.
#pragma once

namespace kvl {

struct Interp;

constexpr int GRID_SIZE = 32;

// Waits for a typed line and puts it into the line buffer with its echo on
// the console, handling the events that arrive first. A stop request ends
// the run with status 0.
void wait_for_typed_line(Interp& I);

}  // namespace kvl

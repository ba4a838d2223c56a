// The window's events as the interpreter thread handles them while it waits
// for a typed line: the line itself, point clicks, timer ticks and commits of
// the grid editor.
#pragma once

#include <string>

namespace kvl {

struct Interp;

constexpr int GRID_SIZE = 32;

// Waits for a typed line, handling the events that arrive first, and echoes
// it on the console after the prompt text. A stop request ends the run with
// status 0. Returns the line without its line end.
std::string wait_for_typed_text(Interp& I);

}  // namespace kvl

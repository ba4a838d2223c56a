// A saved session holds each click as the text "X Y point " in front of the
// line typed after it. An interactive line reads that text as words that ask
// the program's point relation about the snapped place; in front of a clause,
// a query or a functional-mode line it cannot be read, and there the clicks it
// records are run again before the rest of the line.
#pragma once

#include <utility>
#include <vector>

namespace kvl {

struct Interp;

struct ClickTexts {
  std::vector<std::pair<int, int>> places;  // X and Y of each click text, in order
  char* end;                                // the text after them and their blanks
};

// The click texts "X Y point " (X and Y integers, then a blank or the line
// end) at the start of text.
ClickTexts read_click_texts(char* text);

// Moves the input position to the end of the click texts and runs their
// clicks as the window ran them: point capture, then the click step. The
// prompt text and the record prefix are kept as they were, since the line
// that holds the clicks has been echoed and recorded already.
void replay_clicks(Interp& I, const ClickTexts& clicks);

}  // namespace kvl

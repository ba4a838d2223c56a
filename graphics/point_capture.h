// Snapping a clicked position onto regions, staves and points, and the click
// step that hands the result to the interactive evaluator.
#pragma once

namespace kvl {

struct Interp;

// Mode 0: the timer (only sets the click request when interval is defined);
// mode 2: nothing; other modes: snap click_pos and add a dot there.
void point_capture(Interp& I, int mode);
void click_step(Interp& I);

}  // namespace kvl

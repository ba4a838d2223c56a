// Snapping a clicked position onto regions, staves and points.
#pragma once

namespace kvl {

struct Interp;

enum class CaptureMode {
  tick,   // the timer: only sets the click request when interval is defined
  click,  // snaps click_pos and adds a dot there
  none,   // clears the click request and does nothing else
};

void point_capture(Interp& I, CaptureMode mode);

}  // namespace kvl

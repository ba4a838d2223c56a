// The transcript file "a.out": every console line, written when console input ends.
#pragma once

namespace kvl {

struct Interp;

[[noreturn]] void write_transcript(Interp& I, int status);

}  // namespace kvl

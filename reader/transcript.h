// The transcript file "a.out": every console line, written when console input ends.
#pragma once

#include <string>

namespace kvl {

struct Interp;
class LineList;

// The text of "a.out": every console line with CR LF line ends.
std::string transcript_text(const LineList& console_lines);

[[noreturn]] void write_transcript(Interp& I, int status);

}  // namespace kvl

// Writing "a.out" with CR LF line ends, then ending the program. The file is
// written whole or not at all (reader/file_output.h): a failed write leaves
// the previous transcript as it was, a link is written through, and a
// write-protected "a.out" is left alone.
#include "reader/transcript.h"

#include <string>

#include "console/conprint.h"
#include "core/program_end.h"
#include "reader/file_output.h"
#include "toplevel/interp.h"

namespace kvl {

std::string transcript_text(const LineList& console_lines) {
  std::string text;
  for (char c : console_lines.joined()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

void write_transcript(Interp& I, int status) {
  if (!I.reader.prompt_text.empty()) append_console_line(I, I.reader.prompt_text);
  const std::string text = transcript_text(I.session.console_lines);
  // The terminal's signal that something ran out during the run.
  if (status == 0 && I.engine.ran_out) status = 1;
  std::string error;
  if (!write_whole_file("a.out", text, error)) {
    conprint(I, "a.out write error\n");
    end_program(I, 1);
  }
  end_program(I, status);
}

}  // namespace kvl

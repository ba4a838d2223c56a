// Writing "a.out" with CR LF line ends, then ending the program.
#include "reader/transcript.h"

#include <cstdio>

#include "console/conprint.h"
#include "core/interp.h"
#include "core/program_end.h"

namespace kvl {

void write_transcript(Interp& I, int status) {
  if (!I.reader.prompt_text.empty()) append_console_line(I, I.reader.prompt_text);
  std::FILE* file = std::fopen("a.out", "wb");
  if (!file) {
    conprint(I, "a.out write error\n");
    end_program(I, 1);
  }
  std::string text;
  for (char c : I.session.console_lines.joined()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    conprint(I, "a.out write error\n");
    end_program(I, 1);
  }
  end_program(I, status);
}

}  // namespace kvl

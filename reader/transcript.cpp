// Writing "a.out" with CR LF line ends, then ending the program. The text goes
// to a temporary file beside it that is renamed over "a.out", so a failed
// write leaves the previous transcript as it was.
#include "reader/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/conprint.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Writes text into a new file `temporary`, then renames it to `name`.
bool replace_file(const std::string& temporary, const char* name, const std::string& text) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (done == text.size() && closed && std::rename(temporary.c_str(), name) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

void write_transcript(Interp& I, int status) {
  if (!I.reader.prompt_text.empty()) append_console_line(I, I.reader.prompt_text);
  std::string text;
  for (char c : I.session.console_lines.joined()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  const std::string temporary = "a.out." + std::to_string(::getpid()) + ".tmp";
  if (!replace_file(temporary, "a.out", text)) {
    conprint(I, "a.out write error\n");
    end_program(I, 1);
  }
  end_program(I, status);
}

}  // namespace kvl

// Writing "a.out" with CR LF line ends, then ending the program. The text goes
// to a temporary file beside it that is renamed over "a.out", so a failed
// write leaves the previous transcript as it was. A symbolic link named
// "a.out" is written through; a write-protected "a.out" is left alone.
#include "reader/transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The file that "a.out" stands for: the file at the end of its links, or
// "a.out" itself. Empty when that file exists and must not be written: no
// write permission for anybody, or none for us.
std::string transcript_target() {
  std::string target = "a.out";
  char resolved[PATH_MAX];
  struct stat link;
  if (::realpath("a.out", resolved)) {
    target = resolved;
  } else if (::lstat("a.out", &link) == 0 && S_ISLNK(link.st_mode)) {
    const ssize_t n = ::readlink("a.out", resolved, sizeof resolved - 1);
    if (n <= 0) return {};
    target.assign(resolved, static_cast<std::size_t>(n));
  }
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 &&
      ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0 || !S_ISREG(existing.st_mode)))
    return {};
  return target;
}

// A temporary name in the folder of `target`, so that renaming it is atomic.
std::string temporary_beside(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return folder + "a.out." + std::to_string(::getpid()) + ".tmp";
}

}  // namespace

void write_transcript(Interp& I, int status) {
  if (!I.reader.prompt_text.empty()) append_console_line(I, I.reader.prompt_text);
  std::string text;
  for (char c : I.session.console_lines.joined()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  const std::string target = transcript_target();
  if (target.empty() || !replace_file(temporary_beside(target), target.c_str(), text)) {
    conprint(I, "a.out write error\n");
    end_program(I, 1);
  }
  end_program(I, status);
}

}  // namespace kvl

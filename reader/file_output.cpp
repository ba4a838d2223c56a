// Writing files whole or not at all.
#include "reader/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvl {

namespace {

// The file path stands for: the end of its links, or path itself.
std::string resolve_links(const std::string& path) {
  // A resolved path is at most PATH_MAX bytes, the size realpath needs.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  struct stat link;
  // realpath fails on a dangling link, so one level is followed by hand. readlink writes no NUL,
  // so its length n is used.
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    const ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved - 1);
    if (n > 0) {
      const std::string target(resolved, static_cast<std::size_t>(n));
      // A relative target is taken from the link's directory: "out/a.txt" linking to "b.txt" gives
      // "out/b.txt".
      if (target[0] == '/') return target;
      const std::size_t slash = path.rfind('/');
      return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
  }
  return path;
}

// Writes every byte to fd; false (errno set) when one did not arrive.
bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried, and a partial write continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes is reported as EIO, so that strerror has a message to give.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool fail(std::string& error) {
  error = std::strerror(errno);
  return false;
}

}  // namespace

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error) {
  const std::string target = resolve_links(path);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // A file with no write bits, or one this process may not write, is refused with EACCES before
  // anything is touched.
  if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    errno = EACCES;
    return fail(error);
  }
  // A device or pipe is written in place with truncation, because a rename would replace it rather
  // than write to it.
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return fail(error);
    const bool written = write_all(fd, bytes);
    // errno is saved so that close cannot overwrite the write's error.
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = saved;
    return written && closed ? true : fail(error);
  }
  // The temporary file is placed beside the target, so rename replaces the target in one step.
  // O_EXCL fails when that name already exists.
  const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return fail(error);
  bool written = write_all(fd, bytes);
  int saved = errno;
  // A failed close counts only when the write succeeded, so the first error is the one kept.
  if (::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (written) saved = errno;
  // On failure the temporary file is removed, and errno is restored afterwards in case remove
  // changed it.
  std::remove(temporary.c_str());
  errno = saved;
  return fail(error);
}

}  // namespace kvl

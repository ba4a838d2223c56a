// Writing a file whole or not at all, for everything the program writes: the
// transcript, saved lines and pictures.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// Writes bytes as the file at path. A symbolic link is written through. A
// regular file (or none yet) is replaced at once by a temporary file written
// beside it (its name and ".<process id>.tmp"), so a failed write leaves the
// old file as it was; a device or pipe is written directly. An existing file
// that nobody may write, or that we may not write, is refused. False with the
// reason in error when any of the bytes did not arrive.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace kvl

// The file that keeps typed lines from one session to the next: plain text,
// one line per line, oldest first, in the XDG state folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvl::cli {

// Lines kept: the file holds at most this many, the newest.
constexpr std::size_t HISTORY_MAX = 1000;

// $XDG_STATE_HOME/korvalen/history, else ~/.local/state/korvalen/history;
// empty when neither folder is known.
std::string history_path();

// The newest HISTORY_MAX lines of the file; none when it cannot be read.
std::vector<std::string> load_history(const std::string& path);

// Writes the newest HISTORY_MAX of lines, making the folder when it is
// missing. The file is replaced whole, so a failed write keeps the old one.
bool save_history(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kvl::cli

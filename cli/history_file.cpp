// Reading and writing the history file.
#include "cli/history_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "reader/file_output.h"

namespace kvl::cli {

std::string history_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // XDG_STATE_HOME counts only as an absolute path; an unset, empty or relative value falls back
  // to HOME.
  if (state && *state == '/') return std::string(state) + "/korvalen/history";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/state/korvalen/history";
  return {};
}

std::vector<std::string> load_history(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    // Blank lines are dropped, so they never take up a place in the history.
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (lines.size() > HISTORY_MAX) lines.erase(lines.begin(), lines.end() - HISTORY_MAX);
  return lines;
}

bool save_history(const std::string& path, const std::vector<std::string>& lines) {
  std::error_code ignored;
  // A failure here is ignored. If the folder is still missing, the write below fails and the
  // function returns false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // The index of the first line kept. For example, 1200 lines give 200, so the newest 1000 are
  // written.
  const std::size_t first = lines.size() > HISTORY_MAX ? lines.size() - HISTORY_MAX : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
  std::string error;
  return write_whole_file(path, text, error);
}

}  // namespace kvl::cli

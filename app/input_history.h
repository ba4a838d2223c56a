// The lines entered before, for Up and Down: kept once when entered twice in
// a row, at most MAX_LINES, and saved for the next start in the user's state
// folder (one line of UTF-8 each, replaced whole). A walk may be limited to
// the lines that start with what was typed before it began.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class InputHistory {
 public:
  static constexpr std::size_t MAX_LINES = 1000;

  // Reads the history file, if there is one; an unreadable file is an empty history.
  explicit InputHistory(QString path);

  // The history file under $XDG_STATE_HOME (or ~/.local/state), per user.
  static QString defaultPath();

  // Adds a line (code page 932) and saves the file; ends any walk.
  void add(const std::string& line);
  // The next older or newer line starting with the prefix of the walk; a walk
  // starts at the first step with `typed` as its prefix. Past the newest line
  // the walk ends and gives back what was typed.
  std::optional<std::string> older(const std::string& typed);
  std::optional<std::string> newer();
  void endWalk() { m_walking = false; }

  const std::vector<std::string>& lines() const { return m_lines; }

 private:
  void save() const;

  QString m_path;
  std::vector<std::string> m_lines;  // oldest first
  bool m_walking = false;
  std::size_t m_at = 0;              // index into m_lines during a walk
  std::string m_typed;               // the prefix of the walk
};

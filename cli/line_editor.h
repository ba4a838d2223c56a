// Line editing at a terminal through libedit: the keys of an interpreter's
// prompt, history kept in a file across sessions, Tab completion, and
// Ctrl+C that clears the line being edited.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

typedef struct editline EditLine;
typedef struct history History;

namespace kvl::cli {

class LineEditor {
 public:
  // names gives the words Tab may complete; it is asked while a line is edited.
  explicit LineEditor(std::function<std::vector<std::string>()> names);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Edits one line after prompt and returns it without its line end, or
  // nothing when input ends (Ctrl+D on an empty line).
  std::optional<std::string> read_line(const std::string& prompt);
  // Writes the history file; any thread may call it.
  void save_history();

 private:
  static int read_char(EditLine* el, wchar_t* out);
  static const char* prompt_of(EditLine* el);
  static unsigned char complete(EditLine* el, int key);
  static unsigned char clear_line(EditLine* el, int key);
  void add_to_history(const std::string& line);

  std::function<std::vector<std::string>()> names_;
  EditLine* el_ = nullptr;
  History* history_ = nullptr;
  std::mutex history_mutex_;  // the history is saved from the thread that ends the program too
  std::string history_path_;
  int unsaved_lines_ = 0;     // lines entered since the history file was written
  std::string prompt_;
};

}  // namespace kvl::cli

// A front end that records what the interpreter sends it, and helpers to run
// an interpreter over program text inside a test.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/input_channel.h"
#include "core/front_end.h"
#include "toplevel/interp.h"
#include "toplevel/session.h"

namespace kvl::test {

class RecordingFrontEnd : public FrontEnd {
 public:
  void console_line_finished(const ConsoleLine&) override { ++finished_lines; }
  void repaint_now() override { ++repaints; }
  void drawing_changed() override { ++drawing_changes; }
  void scroll_to(int x, int y) override { scrolls.push_back({x, y}); }
  void message_box(std::string_view text, std::string_view caption) override {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  }
  void error_text(std::string_view text) override { errors += text; }
  void trace_text(std::string_view text) override { trace += text; }
  std::optional<std::string> read_console_line() override {
    if (typed.empty()) return std::nullopt;
    std::string line = typed.front();
    typed.pop_front();
    return line;
  }
  // The window's regime: events come from `channel` when one is set.
  InputEvent wait_event() override { return channel ? channel->wait_event() : InputEvent{}; }

  int finished_lines = 0;
  int repaints = 0;
  int drawing_changes = 0;
  std::vector<std::pair<int, int>> scrolls;
  std::vector<std::string> boxes;
  std::string errors;
  std::string trace;
  std::deque<std::string> typed;  // lines the console source hands out
  InputChannel* channel = nullptr; // the window's events, if the test offers any
};

// A fresh temporary directory made the current one for as long as it lives:
// the interpreter writes "a.out" and "b.out" into the current directory.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

// An interpreter with its own session and front end.
struct TestInterp {
  explicit TestInterp(HeapLimits limits = {}) : I(front_end, session, limits) {}
  RecordingFrontEnd front_end;
  Session session;
  Interp I;

  std::string console() const { return session.console_lines.joined(); }
  // Runs start-up over `program`; returns the exit status if the program ended.
  std::optional<int> start(const std::string& program);
};

}  // namespace kvl::test

// A front end for the fuzz targets: output is counted and dropped, typed lines
// come from a queue, and nothing ever blocks or waits for a person.
#pragma once

#include <atomic>
#include <deque>
#include <optional>
#include <string>

#include "core/front_end.h"

namespace kvl::fuzz {

class DiscardingFrontEnd : public FrontEnd {
 public:
  void console_line_finished(const ConsoleLine&) override { ++events; }
  void repaint_now() override { ++events; }
  void drawing_changed() override { ++events; }
  void scroll_to(int, int) override { ++events; }
  void message_box(std::string_view, std::string_view) override { ++events; }
  void error_text(std::string_view) override { ++events; }
  void trace_text(std::string_view) override { ++events; }
  // After the watchdog fired, input ends so that the run ends.
  std::optional<std::string> read_console_line() override {
    if (typed.empty() || (stopped && stopped->load(std::memory_order_relaxed))) return std::nullopt;
    std::string line = std::move(typed.front());
    typed.pop_front();
    return line;
  }

  unsigned events = 0;
  std::deque<std::string> typed;             // lines the console source hands out
  const std::atomic<bool>* stopped = nullptr; // set by the watchdog, if any
};

}  // namespace kvl::fuzz

// Fuzz target: the interpreter in the window's regime, without Qt. The input
// is a program file, then after the first 0xFF byte a script of window
// events, one per "\n". The interpreter takes them whenever it waits for a
// typed line, in the middle of a query that reads a line too, exactly as the
// window hands them over. A script line that starts with
//   0x01 X Y   is a click at (X, Y) (one byte each, times 4)
//   0x02       is a timer tick
//   0x03 ...   is a grid commit at (0, 0), its cells taken from the rest
//   0x04 N     arms Esc: an interrupt once N more console lines are finished,
//              which falls in the middle of whatever runs then
// and anything else is a typed line. The first byte of a click, commit or
// line with bit 0x80 set marks the first input since the file was opened.
// When the script runs out the window closes (a stop event); the watchdog
// ends a run that goes on too long.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_run.h"
#include "reader/char_input.h"
#include "toplevel/driver.h"

namespace {

using namespace kvl;

class ScriptedWindow : public fuzz::DiscardingFrontEnd {
 public:
  // Takes the next scripted event; arming Esc is done here and the next event
  // delivered in its place.
  InputEvent wait_event() override {
    while (!script_.empty() && !(stopped && stopped->load(std::memory_order_relaxed))) {
      std::string item = std::move(script_.front());
      script_.pop_front();
      if (!item.empty() && item[0] == '\x04') {
        interrupt_after_ = item.size() > 1 ? 1 + static_cast<unsigned char>(item[1]) % 16 : 1;
        continue;
      }
      return event_of(item);
    }
    return {};
  }

  void console_line_finished(const ConsoleLine& line) override {
    fuzz::DiscardingFrontEnd::console_line_finished(line);
    if (interrupt_after_ > 0 && --interrupt_after_ == 0 && interp)
      interp->engine.interrupt_requested.fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
  }

  void add(std::string_view item) { script_.emplace_back(item); }

  Interp* interp = nullptr;

 private:
  static InputEvent event_of(const std::string& item) {
    InputEvent event;
    const unsigned char first = item.empty() ? 0 : static_cast<unsigned char>(item[0]);
    const auto byte_at = [&](std::size_t i) { return i < item.size() ? static_cast<unsigned char>(item[i]) : 0; };
    switch (first) {
      case 0x01:
        event.kind = InputKind::click;
        event.x = 4 * byte_at(1);
        event.y = 4 * byte_at(2);
        event.first_input = byte_at(3) & 0x80;
        return event;
      case 0x02:
        event.kind = InputKind::tick;
        return event;
      case 0x03:
        event.kind = InputKind::image;
        event.cells.resize(32 * 32);
        for (std::size_t i = 0; i < event.cells.size(); ++i)
          event.cells[i] = item.size() > 1 ? byte_at(1 + i % (item.size() - 1)) % 8 : 0;
        return event;
      default:
        event.kind = InputKind::line;
        event.text = item;
        event.first_input = first & 0x80;
        return event;
    }
  }

  std::deque<std::string> script_;
  int interrupt_after_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\xFF');
  ScriptedWindow window;
  if (split != std::string_view::npos) {
    std::string_view rest = input.substr(split + 1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      window.add(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  std::string program(input.substr(0, split));
  fuzz::run_fuzz_interp(window, [&](Interp& I) {
    window.interp = &I;
    set_current_file(I, std::make_unique<InputFile>("fuzz.kvl", std::move(program)));
    start_up(I);
    I.reader.windowed_input = true;
    run_console(I);
  });
  return 0;
}

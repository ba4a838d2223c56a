// The hand-over of window events to the interpreter thread.
#include "console/input_channel.h"

namespace kvl {

// An event is queued only while the interpreter waits and no stop is asked; the notify comes after
// the lock is released, so the woken thread does not block on it at once.
bool InputChannel::offer(InputEvent event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!waiting_ || stop_) return false;
    events_.push_back(std::move(event));
  }
  arrived_.notify_one();
  return true;
}

bool InputChannel::offer_line(std::string text, bool first_input) {
  InputEvent event;
  event.kind = InputKind::line;
  event.text = std::move(text);
  event.first_input = first_input;
  return offer(std::move(event));
}

bool InputChannel::offer_click(int x, int y, bool first_input) {
  InputEvent event;
  event.kind = InputKind::click;
  event.x = x;
  event.y = y;
  event.first_input = first_input;
  return offer(std::move(event));
}

bool InputChannel::offer_tick() {
  InputEvent event;
  event.kind = InputKind::tick;
  return offer(std::move(event));
}

bool InputChannel::offer_image(std::vector<std::uint8_t> cells, int x, int y, bool first_input) {
  InputEvent event;
  event.kind = InputKind::image;
  event.cells = std::move(cells);
  event.x = x;
  event.y = y;
  event.first_input = first_input;
  return offer(std::move(event));
}

void InputChannel::request_stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  arrived_.notify_one();
}

// Clears the stop and drops queued events; waiting_ is left as it is.
void InputChannel::reopen() {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = false;
  events_.clear();
}

bool InputChannel::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

void InputChannel::set_wakeup(std::function<void()> wakeup) {
  std::lock_guard<std::mutex> lock(mutex_);
  wakeup_ = std::move(wakeup);
}

// The callback is copied under the lock and called outside it, so a wake-up that calls waiting()
// or idle() does not lock the mutex a second time on this thread.
void InputChannel::notify_window() {
  std::function<void()> wakeup;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

InputEvent InputChannel::wait_event() {
  InputEvent event;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Only with nothing queued and no stop asked does it mark itself waiting; the lock is dropped
    // around the wake-up so the window can offer meanwhile, and the predicate covers spurious
    // wake-ups.
    if (events_.empty() && !stop_) {
      waiting_ = true;
      lock.unlock();
      notify_window();
      lock.lock();
      arrived_.wait(lock, [this] { return !events_.empty() || stop_; });
    }
    waiting_ = false;
    // After a stop with nothing queued, the default-constructed event is returned.
    if (!events_.empty()) {
      event = std::move(events_.front());
      events_.pop_front();
    }
  }
  // Called again because waiting_ has just turned false.
  notify_window();
  return event;
}

bool InputChannel::idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_ && events_.empty();
}

}  // namespace kvl

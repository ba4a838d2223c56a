// The window's side of the interpreter: what the interpreter thread asks of
// the window is noted under our own lock and a queued call wakes the window
// thread to act on it. No interpreter data travels through Qt's queues.
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "console/input_channel.h"
#include "core/front_end.h"

class WindowFrontEnd : public kvl::FrontEnd {
 public:
  struct Handlers {
    std::function<void()> repaint;              // a console line or drawing changed
    std::function<void(int, int)> scrollTo;     // logical top-left corner to show
  };

  WindowFrontEnd(QObject* context, Handlers handlers, bool trace);

  void console_line_finished(const kvl::ConsoleLine& line) override;
  void repaint_now() override;
  void drawing_changed() override;
  void scroll_to(int x, int y) override;
  void message_box(std::string_view text, std::string_view caption) override;
  void error_text(std::string_view text) override;
  void console_prompt(std::string_view text, bool continuing) override;
  // Whether the reader's last request was for a further line of a clause.
  bool continuingClause() const { return m_continuing.load(std::memory_order_acquire); }
  void trace_text(std::string_view text) override;
  std::optional<std::string> read_console_line() override;
  kvl::InputEvent wait_event() override;

  // What the window offers the interpreter: typed lines, clicks, ticks and
  // grid commits. It outlives the runs; each run reopens it.
  kvl::InputChannel& channel() { return m_channel; }

  // Releases an interpreter thread waiting on a message box, for good: used
  // before a run is stopped so that stopping cannot wait on the user.
  void releaseWaiters();
  void allowMessageBoxes();

 private:
  void postRepaint();
  void showPendingMessageBox();

  QObject* m_context;
  kvl::InputChannel m_channel;
  Handlers m_handlers;
  bool m_trace;
  std::atomic<bool> m_repaintPosted{false};
  std::atomic<bool> m_continuing{false};

  std::mutex m_scrollMutex;
  int m_scrollX = 0;                    // latest scroll request, taken by the window thread
  int m_scrollY = 0;

  std::mutex m_boxMutex;
  std::condition_variable m_boxClosed;
  std::string m_boxText;                // code page 932
  std::string m_boxCaption;
  bool m_boxOpen = false;               // asked for and not yet closed
  bool m_released = false;              // the window is going away: no more boxes
};

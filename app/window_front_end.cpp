// Turning the interpreter thread's requests into work on the window thread:
// coalesced repaints, scrolls, and message boxes the interpreter waits on.
#include "app/window_front_end.h"

#include <QMessageBox>
#include <QMetaObject>

#include <cstdio>

#include "reader/text_encoding.h"

WindowFrontEnd::WindowFrontEnd(QObject* context, Handlers handlers, bool trace)
    : m_context(context), m_handlers(std::move(handlers)), m_trace(trace) {}

void WindowFrontEnd::console_line_finished(const kvl::ConsoleLine&) { postRepaint(); }

void WindowFrontEnd::repaint_now() { postRepaint(); }

void WindowFrontEnd::drawing_changed() { postRepaint(); }

// Many lines finished in a burst need only one paint: a repaint already on its
// way covers them all.
void WindowFrontEnd::postRepaint() {
  if (m_repaintPosted.exchange(true, std::memory_order_acq_rel)) return;
  QMetaObject::invokeMethod(
      m_context,
      [this] {
        m_repaintPosted.store(false, std::memory_order_release);
        m_handlers.repaint();
      },
      Qt::QueuedConnection);
}

// The prompt goes to standard error as ever; the window shows a continuation
// prompt in the input line while a clause goes on over several lines.
void WindowFrontEnd::console_prompt(std::string_view text, bool continuing) {
  m_continuing.store(continuing, std::memory_order_release);
  error_text(text);
  postRepaint();
}

void WindowFrontEnd::scroll_to(int x, int y) {
  {
    std::lock_guard lock(m_scrollMutex);
    m_scrollX = x;
    m_scrollY = y;
  }
  QMetaObject::invokeMethod(
      m_context,
      [this] {
        int left = 0, top = 0;
        {
          std::lock_guard lock(m_scrollMutex);
          left = m_scrollX;
          top = m_scrollY;
        }
        m_handlers.scrollTo(left, top);
      },
      Qt::QueuedConnection);
}

void WindowFrontEnd::message_box(std::string_view text, std::string_view caption) {
  std::unique_lock lock(m_boxMutex);
  if (m_released) return;
  m_boxText = text;
  m_boxCaption = caption;
  m_boxOpen = true;
  QMetaObject::invokeMethod(m_context, [this] { showPendingMessageBox(); }, Qt::QueuedConnection);
  m_boxClosed.wait(lock, [this] { return !m_boxOpen || m_released; });
}

void WindowFrontEnd::showPendingMessageBox() {
  QString text, caption;
  {
    std::lock_guard lock(m_boxMutex);
    if (!m_boxOpen) return;
    text = QString::fromStdString(kvl::cp932_to_utf8(m_boxText));
    caption = QString::fromStdString(kvl::cp932_to_utf8(m_boxCaption));
  }
  QMessageBox::warning(nullptr, caption, text, QMessageBox::Retry | QMessageBox::Cancel);
  {
    std::lock_guard lock(m_boxMutex);
    m_boxOpen = false;
  }
  m_boxClosed.notify_all();
}

void WindowFrontEnd::releaseWaiters() {
  {
    std::lock_guard lock(m_boxMutex);
    m_released = true;
    m_boxOpen = false;
  }
  m_boxClosed.notify_all();
}

void WindowFrontEnd::allowMessageBoxes() {
  std::lock_guard lock(m_boxMutex);
  m_released = false;
}

void WindowFrontEnd::error_text(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WindowFrontEnd::trace_text(std::string_view text) {
  if (!m_trace) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::optional<std::string> WindowFrontEnd::read_console_line() { return std::nullopt; }

kvl::InputEvent WindowFrontEnd::wait_event() { return m_channel.wait_event(); }

// Interrupting runaway queries: how soon a windowed run is back at its prompt,
// that a hundred interrupted queries release their storage as answered
// queries do and leave the next query answered, and that an interrupted query
// run inside another (tick, click, str hook, korvalen action, probe) ends
// alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <vector>
#include <thread>

#include "core/program_end.h"
#include "core/solve.h"
#include "reader/char_input.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"
#include "toplevel/interpreter_run.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Hands out a runaway query `rounds` times, then a query of the same shape
// that fails at once, then "?- q(X).". While each
// runaway query runs, a second thread keeps requesting an interrupt until the
// console shows another "interrupted." line. The heap top is noted at every
// line read, on the interpreter's thread.
class InterruptingFrontEnd : public RecordingFrontEnd {
 public:
  explicit InterruptingFrontEnd(int rounds) : rounds_(rounds) {}
  ~InterruptingFrontEnd() override { join_interrupter(); }

  void attach(Interp& I) { interp_ = &I; }

  void console_line_finished(const ConsoleLine& line) override {
    RecordingFrontEnd::console_line_finished(line);
    if (line.text == "interrupted.\n") interrupted_.fetch_add(1, std::memory_order_release);
  }

  std::optional<std::string> read_console_line() override {
    join_interrupter();
    heap_tops.push_back(interp_->ws.heap_top);
    if (handed_out_ < rounds_) {
      ++handed_out_;
      const int target = handed_out_;
      interrupter_ = std::thread([this, target] {
        while (interrupted_.load(std::memory_order_acquire) < target) {
          interp_->engine.interrupt_requested.fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
          std::this_thread::sleep_for(1ms);
        }
      });
      return "?- r, fail.";
    }
    switch (handed_out_++ - rounds_) {
      case 0: return "?- s, fail.";
      case 1: return "?- q(X).";
      default: return std::nullopt;
    }
  }

  std::vector<std::byte*> heap_tops;

 private:
  void join_interrupter() {
    if (interrupter_.joinable()) interrupter_.join();
  }

  const int rounds_;
  int handed_out_ = 0;
  std::atomic<int> interrupted_{0};
  std::thread interrupter_;
  Interp* interp_ = nullptr;
};

// Runs program as the start-up file, then the typed lines; returns the exit status.
int run_program(Interp& I, const char* program) {
  return run_until_end(I, [&] {
    set_current_file(I, std::make_unique<InputFile>("test.kvl", program));
    start_up(I);
    run_console(I);
  });
}

TEST(Interrupt, AHundredInterruptedQueriesReleaseTheirStorageAndAnswersGoOn) {
  constexpr int ROUNDS = 100;
  ScratchDirectory scratch("kvl_interrupt");
  InterruptingFrontEnd front_end(ROUNDS);
  Session session;
  Interp I(front_end, session, {});
  front_end.attach(I);
  const int status = run_program(I, "r. r :- r.\ns :- fail.\nq(7).\n");
  EXPECT_EQ(status, 0);
  const std::string console = session.console_lines.joined();
  std::size_t interrupted = 0;
  for (std::size_t at = console.find("interrupted.\n"); at != std::string::npos; at = console.find("interrupted.\n", at + 1))
    ++interrupted;
  EXPECT_EQ(interrupted, static_cast<std::size_t>(ROUNDS));
  EXPECT_NE(console.find("interrupted.\nno.\n  X = 7\nyes.\n"), std::string::npos) << console.substr(console.size() - 200);
  // An answered query keeps only its own record, read before its answer
  // mark; an interrupted one of the same shape must keep exactly as much.
  const std::vector<std::byte*>& tops = front_end.heap_tops;
  ASSERT_EQ(tops.size(), static_cast<std::size_t>(ROUNDS + 3));
  const std::ptrdiff_t answered = tops[ROUNDS + 1] - tops[ROUNDS];
  for (int i = 0; i < ROUNDS; ++i) EXPECT_EQ(tops[i + 1] - tops[i], answered) << "interrupted query " << i;
}

struct RunawayCase {
  const char* name;
  const char* query;
  std::chrono::milliseconds bound;
};

class EscLatency : public ::testing::TestWithParam<RunawayCase> {};

// Esc in the window: the time from the request until the run waits for the
// next typed line.
TEST_P(EscLatency, TheRunIsBackAtItsPromptInTime) {
  const RunawayCase& c = GetParam();
  RecordingFrontEnd front_end;
  Session session;
  InputChannel channel;
  front_end.channel = &channel;
  InterpreterRun run(front_end, session, channel);
  run.start(std::make_unique<InputFile>("test.kvl", "r. r :- r.\nchatter :- write(\"a line of chatter\\n\"), chatter.\n"),
            nullptr);
  while (!run.channel().idle()) std::this_thread::sleep_for(100us);
  while (!run.channel().offer_line(c.query, false)) std::this_thread::sleep_for(100us);
  std::this_thread::sleep_for(200ms);
  ASSERT_FALSE(run.channel().idle());
  const auto asked = std::chrono::steady_clock::now();
  run.interrupt();
  while (!run.channel().idle()) std::this_thread::sleep_for(100us);
  const auto waited = std::chrono::steady_clock::now() - asked;
  run.stop();
  EXPECT_LT(waited, c.bound) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
  EXPECT_NE(session.console_lines.joined().find("interrupted.\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runaways, EscLatency,
                         ::testing::Values(RunawayCase{"PureLoop", "?- r, fail.", 200ms},
                                           RunawayCase{"PrintingLoop", "?- chatter.", 500ms}),
                         [](const ::testing::TestParamInfo<RunawayCase>& param) { return std::string(param.param.name); });

// The str hook runs while a typed line is read; an interrupt there abandons
// the hook's query and the line is read as usual. The hook loops only on the
// typed line "loop", and the interrupt is requested as that line is handed out.
class InterruptOnLoopLine : public RecordingFrontEnd {
 public:
  std::optional<std::string> read_console_line() override {
    std::optional<std::string> line = RecordingFrontEnd::read_console_line();
    if (line == "loop") interp->engine.interrupt_requested.fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
    return line;
  }
  Interp* interp = nullptr;
};

TEST(Interrupt, AnInterruptedStrHookLetsTheLineBeRead) {
  ScratchDirectory scratch("kvl_interrupt_hook");
  InterruptOnLoopLine front_end;
  Session session;
  Interp I(front_end, session, {});
  front_end.interp = &I;
  front_end.typed = {"loop", "?- p(X)."};
  const int status = run_program(I, "str(V, \"loop\") :- r, fail.\nr. r :- r.\np(1).\n");
  EXPECT_EQ(status, 0);
  const std::string console = session.console_lines.joined();
  EXPECT_NE(console.find("interrupted.\n"), std::string::npos) << console;
  EXPECT_NE(console.find("  X = 1\nyes.\n"), std::string::npos) << console;
}

// Sets an interrupt as the console line "marker" is finished.
class InterruptAfterMarker : public RecordingFrontEnd {
 public:
  void console_line_finished(const ConsoleLine& line) override {
    RecordingFrontEnd::console_line_finished(line);
    if (line.text == "marker\n") interp->engine.interrupt_requested.fetch_or(INTERRUPT_QUERY, std::memory_order_relaxed);
  }
  Interp* interp = nullptr;
};

// A query run inside another, interrupted: only that query ends, with one
// "interrupted.", and what it interrupted carries on. Each nested query writes
// "marker" and then loops; the interrupt arrives as the marker line is
// finished. Window events come from a script, delivered whenever the
// interpreter waits for a line, as the window hands them over.
class ScriptedWindow : public InterruptAfterMarker {
 public:
  InputEvent wait_event() override {
    if (events.empty()) return {};
    InputEvent event = std::move(events.front());
    events.pop_front();
    return event;
  }
  std::deque<InputEvent> events;
};

InputEvent line_event(const char* text) {
  InputEvent event;
  event.kind = InputKind::line;
  event.text = text;
  return event;
}

InputEvent tick_event() {
  InputEvent event;
  event.kind = InputKind::tick;
  return event;
}

InputEvent click_event() {
  InputEvent event;
  event.kind = InputKind::click;
  event.x = 40;
  event.y = 50;
  return event;
}

struct NestedCase {
  const char* name;
  const char* program;
  bool windowed;
  std::vector<InputEvent> events;  // typed lines only, in the terminal
  const char* expected;            // what shows the interrupted context went on
};

class NestedInterrupt : public ::testing::TestWithParam<NestedCase> {};

TEST_P(NestedInterrupt, EndsOnlyTheNestedQuery) {
  const NestedCase& c = GetParam();
  ScratchDirectory scratch("kvl_nested_interrupt");
  ScriptedWindow front_end;
  for (const InputEvent& event : c.events) {
    if (c.windowed) front_end.events.push_back(event);
    else front_end.typed.push_back(event.text);
  }
  Session session;
  Interp I(front_end, session, {});
  front_end.interp = &I;
  const int status = run_until_end(I, [&] {
    set_current_file(I, std::make_unique<InputFile>("test.kvl", c.program));
    start_up(I);
    I.reader.windowed_input = c.windowed;
    run_console(I);
  });
  EXPECT_EQ(status, 0);
  const std::string console = session.console_lines.joined();
  const std::size_t interrupted = console.find("interrupted.\n", console.find("marker\n"));
  ASSERT_NE(interrupted, std::string::npos) << console;
  EXPECT_EQ(console.find("interrupted.\n", interrupted + 1), std::string::npos) << console;
  EXPECT_NE(console.find(c.expected, interrupted), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NestedInterrupt,
    ::testing::Values(
        NestedCase{"TimerTick",
                   "p(1). p(2). q(2).\nr :- r.\ninterval(V) :- write(\"marker\\n\"), r.\n",
                   true,
                   {line_event("?- p(X), read(S), q(X)."), tick_event(), line_event("first"), line_event("second")},
                   "  X = 2\n  S = \"second\"\nyes.\n"},
        NestedCase{"Click",
                   "p(1). p(2). q(2).\nr :- r.\npoint(V, X, Y) :- write(\"marker\\n\"), r.\n",
                   true,
                   {line_event("?- p(X), read(S), q(X)."), click_event(), line_event("first"), line_event("second")},
                   "  X = 2\n  S = \"second\"\nyes.\n"},
        NestedCase{"StrHook",
                   "p(1).\nr :- r.\nstr(V, \"loop\") :- write(\"marker\\n\"), r.\n",
                   false,
                   {line_event("loop"), line_event("?- p(X).")},
                   "  X = 1\nyes.\n"},
        NestedCase{"KorvalenAction",
                   "p(1).\nr :- r.\nm :- write(\"marker\\n\"), r.\nact(_, _).\n!!\n#teach act .\n!0\n"
                   "nested(A) :- act(A, [korvalen]).\n",
                   false,
                   {line_event("?- nested(A)."), line_event("?- m."), line_event("?- p(X).")},
                   "  X = 1\nyes.\n"},
        NestedCase{"ProbeOfMakeTerm",
                   "spin(Y, X) :- r.\nr :- r.\ndouble(Y, X) :- bplus(Y, X, X).\nact(_, _).\n!!\n#teach act .\n!0\n"
                   "run(A) :- act(A, [marker, other, addTerm(0), makeTerm(spin), makeTerm(double)]).\n",
                   false,
                   {line_event("?- run(A).")},
                   "  A = _\nyes.\n"}),
    [](const ::testing::TestParamInfo<NestedCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kvl::test

// Windowed interpreter runs: answering typed lines, stopping a runaway query,
// restarting over a second program, and a run that ends by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/unit/test_support.h"
#include "toplevel/interpreter_run.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;

// Each test shares one Window across its runs, so the session's console lines outlive any single
// run, and the front end is pointed at the window's own input channel before a run uses it.
struct Window {
  Window() { front_end.channel = &channel; }
  test::RecordingFrontEnd front_end;
  Session session;
  InputChannel channel;
  std::string console() const { return session.console_lines.joined(); }
};

// Retries every 100 microseconds until the channel accepts the line, so a line typed while the run
// is still busy is not lost.
void type_line(InputChannel& channel, const std::string& text) {
  while (!channel.offer_line(text, false)) std::this_thread::sleep_for(100us);
}

// Waits until the run is waiting for a typed line; tests call this after starting and after each
// line, so the next step sees the finished answer.
void settle(InputChannel& channel) {
  while (!channel.idle()) std::this_thread::sleep_for(100us);
}

std::unique_ptr<InputFile> program(const std::string& text) { return std::make_unique<InputFile>("test.kvl", text); }

TEST(InterpreterRun, AnswersTypedLinesUntilStopped) {
  Window window;
  bool ended = false;
  {
    InterpreterRun run(window.front_end, window.session, window.channel);
    run.start(program("p(1).\n"), [&](int) { ended = true; });
    settle(run.channel());
    type_line(run.channel(), "?- p(X).");
    settle(run.channel());
    run.stop();
    EXPECT_TRUE(run.finished());
  }
  EXPECT_FALSE(ended);
  EXPECT_NE(window.console().find("?- p(X).\n  X = 1\nyes.\n"), std::string::npos) << window.console();
}

TEST(InterpreterRun, StoppingAbandonsARunawayQuery) {
  Window window;
  InterpreterRun run(window.front_end, window.session, window.channel);
  run.start(program("r. r :- r.\n"), nullptr);
  settle(run.channel());
  type_line(run.channel(), "?- r, fail.");
  // Gives the typed query time to start its endless recursion before the stop is requested.
  std::this_thread::sleep_for(20ms);
  const auto before = std::chrono::steady_clock::now();
  run.stop();
  // The stop must abandon the looping query itself, not wait for it to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
  EXPECT_NE(window.console().find("interrupted.\n"), std::string::npos) << window.console();
}

TEST(InterpreterRun, EscAbandonsOnlyTheRunningQuery) {
  Window window;
  InterpreterRun run(window.front_end, window.session, window.channel);
  run.start(program("r. r :- r.\nq(7).\n"), nullptr);
  settle(run.channel());
  type_line(run.channel(), "?- r, fail.");
  std::this_thread::sleep_for(20ms);
  // The interrupt ends the running query but leaves the run waiting for lines, which the later
  // q(X) answer shows.
  run.interrupt();
  settle(run.channel());
  type_line(run.channel(), "?- q(X).");
  settle(run.channel());
  run.stop();
  EXPECT_NE(window.console().find("interrupted.\n"), std::string::npos);
  EXPECT_NE(window.console().find("  X = 7\nyes.\n"), std::string::npos) << window.console();
}

// Two runs in turn over one Window: the console keeps both programs' echoed lines, and a(X) fails
// in the second run because its interpreter does not know the first run's a(1).
TEST(InterpreterRun, ASecondProgramStartsOnAFreshInterpreterWithTheSameConsole) {
  Window window;
  {
    InterpreterRun first(window.front_end, window.session, window.channel);
    first.start(program("a(1).\n"), nullptr);
    settle(first.channel());
    first.stop();
  }
  {
    InterpreterRun second(window.front_end, window.session, window.channel);
    second.start(program("?- a(X).\n"), nullptr);
    settle(second.channel());
    second.stop();
  }
  const std::string console = window.console();
  EXPECT_NE(console.find("| a(1).\n"), std::string::npos);
  EXPECT_NE(console.find("| ?- a(X).\nno.\n"), std::string::npos) << console;
}

// A run ends by itself only when it cannot start: here the system refuses
// the first heap block.
TEST(InterpreterRun, ARunThatEndsByItselfReportsItsStatus) {
  Window window;
  std::atomic<int> status{-1};
  HeapLimits unobtainable;
  unobtainable.block_size = std::size_t{1} << 48;
  InterpreterRun run(window.front_end, window.session, window.channel, unobtainable);
  run.start(program("p(1).\n"), [&](int s) { status = s; });
  while (!run.finished()) std::this_thread::sleep_for(100us);
  run.stop();
  EXPECT_EQ(status, 1);
  ASSERT_EQ(window.front_end.boxes.size(), 1u);
  EXPECT_EQ(window.front_end.boxes[0].rfind("MEMORY: ", 0), 0u) << window.front_end.boxes[0];
}

// A query that fills the heap ends alone; the run answers the next line.
TEST(InterpreterRun, AQueryThatFillsTheHeapEndsAlone) {
  Window window;
  InterpreterRun run(window.front_end, window.session, window.channel, {1'000'000, 2});
  run.start(program("r :- r.\np(1).\n"), nullptr);
  settle(run.channel());
  // The endless recursion fills the small heap; the expected console shows the overflow message
  // and then the next query answered.
  type_line(run.channel(), "?- r.");
  settle(run.channel());
  type_line(run.channel(), "?- p(X).");
  settle(run.channel());
  run.stop();
  EXPECT_NE(window.console().find("?- r.\nHeap area overflow! Widen it!\n?- p(X).\n  X = 1\nyes.\n"), std::string::npos)
      << window.console();
  EXPECT_EQ(window.front_end.boxes, std::vector<std::string>{"px: Heap area overflow"});
}

}  // namespace
}  // namespace kvl

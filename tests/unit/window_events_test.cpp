// The hand-over of window events to the interpreter thread, and their
// handling while the reader waits for a typed line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "console/input_channel.h"
#include "core/program_end.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;

// Offers a line until the interpreter takes it.
void type_line(InputChannel& channel, const std::string& text) {
  while (!channel.offer_line(text, false)) std::this_thread::sleep_for(50us);
}

TEST(InputChannel, NothingIsTakenWhileTheInterpreterIsBusy) {
  InputChannel channel;
  EXPECT_FALSE(channel.waiting());
  EXPECT_FALSE(channel.offer_line("a.", false));
  EXPECT_FALSE(channel.offer_click(1, 2, false));
  EXPECT_FALSE(channel.offer_tick());
}

TEST(InputChannel, LinesArriveInOrderAndBusyClicksAreDropped) {
  constexpr int ROUNDS = 10000;
  InputChannel channel;
  std::vector<std::string> lines;
  int clicks = 0;
  std::thread interpreter([&] {
    std::mt19937 random(1);
    for (;;) {
      InputEvent event = channel.wait_event();
      if (event.kind == InputKind::stop) return;
      if (event.kind == InputKind::line) lines.push_back(event.text);
      if (event.kind == InputKind::click) ++clicks;
      if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 50));
    }
  });
  std::mt19937 random(2);
  int offered_clicks = 0;
  for (int i = 0; i < ROUNDS; ++i) {
    if (random() % 3 == 0 && channel.offer_click(i, i, false)) ++offered_clicks;
    type_line(channel, std::to_string(i));
    if (random() % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 30));
  }
  channel.request_stop();
  interpreter.join();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(ROUNDS));
  for (int i = 0; i < ROUNDS; ++i) ASSERT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_EQ(clicks, offered_clicks);
}

// An interpreter in the window's regime, running on its own thread.
struct WindowedRun {
  test::TestInterp t;
  InputChannel channel;
  std::thread thread;
  int status = -1;

  explicit WindowedRun(const std::string& program) {
    t.front_end.channel = &channel;
    thread = std::thread([this, program] {
      status = run_until_end(t.I, [&] {
        set_current_file(t.I, std::make_unique<InputFile>("test.kvl", program));
        start_up(t.I);
        t.I.reader.windowed_input = true;
        run_console(t.I);
      });
    });
  }
  // Waits until the interpreter asks for the next line (it has finished the last).
  void settle() {
    while (!channel.idle()) std::this_thread::sleep_for(100us);
  }
  void stop() {
    settle();
    channel.request_stop();
    thread.join();
  }
  ~WindowedRun() {
    if (thread.joinable()) stop();
  }
};

TEST(WindowEvents, TypedLinesAreEchoedRecordedAndAnswered) {
  WindowedRun run("p(1).\n");
  run.settle();
  type_line(run.channel, "?- p(X).");
  run.settle();
  run.stop();
  EXPECT_EQ(run.status, 0);
  const std::string console = run.t.console();
  EXPECT_NE(console.find("?- p(X).\n  X = 1\nyes.\n"), std::string::npos) << console;
  EXPECT_EQ(run.t.session.recorded_input.joined(), "p(1).\n?- p(X).\n");
}

TEST(WindowEvents, AClickReachesThePointClauseAndItsAnswerIsPushed) {
  WindowedRun run("point(hit, X, Y).\n");
  run.settle();
  while (!run.channel.offer_click(40, 50, true)) std::this_thread::sleep_for(50us);
  run.settle();
  type_line(run.channel, "?");
  run.settle();
  run.stop();
  const std::string console = run.t.console();
  EXPECT_NE(console.find("40 50 point ?\nhit\n"), std::string::npos) << console;
  EXPECT_EQ(run.t.session.drawing.find_point(40, 50), 0);
}

TEST(WindowEvents, ATickRunsIntervalWhenTheProgramDefinesIt) {
  WindowedRun run("interval(X) :- write(\"tick\\n\").\n");
  run.settle();
  while (!run.channel.offer_tick()) std::this_thread::sleep_for(50us);
  run.settle();
  run.stop();
  EXPECT_NE(run.t.console().find("tick\n"), std::string::npos) << run.t.console();
}

// A tick or a click handled while `read` waits inside a query runs a query of
// its own; the waiting query must keep its choice point and bindings.
TEST(WindowEvents, AQueryWaitingInReadSurvivesATickOrAClick) {
  struct Case {
    const char* name;
    std::function<bool(InputChannel&)> offer;
  };
  const Case cases[] = {
      {"tick", [](InputChannel& channel) { return channel.offer_tick(); }},
      {"click", [](InputChannel& channel) { return channel.offer_click(40, 50, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowedRun run("p(1). p(2). q(2).\ninterval(V) :- write(\"tick\\n\").\npoint(hit, X, Y) :- write(\"hit\\n\").\n");
    run.settle();
    type_line(run.channel, "?- p(X), read(S), q(X).");
    run.settle();
    while (!c.offer(run.channel)) std::this_thread::sleep_for(50us);
    run.settle();
    type_line(run.channel, "first");
    run.settle();
    type_line(run.channel, "second");
    run.settle();
    run.stop();
    const std::string console = run.t.console();
    EXPECT_NE(console.find(c.name == std::string("tick") ? "tick\n" : "hit\n"), std::string::npos) << console;
    EXPECT_NE(console.find("  X = 2\n  S = \"second\"\nyes.\n"), std::string::npos) << console;
  }
}

TEST(WindowEvents, AGridCommitIsSavedDrawnAndPushed) {
  const test::ScratchDirectory scratch("kvl_grid_commit");
  WindowedRun run("");
  run.settle();
  std::vector<std::uint8_t> cells(32 * 32, 5);
  while (!run.channel.offer_image(cells, 100, 120, false)) std::this_thread::sleep_for(50us);
  run.settle();
  run.stop();
  EXPECT_EQ(std::filesystem::file_size(scratch.path() / "b.out"), 392u);
  EXPECT_NE(run.t.session.drawing.dump().find("8 pixels (100, 120) 32x32"), std::string::npos)
      << run.t.session.drawing.dump();
  EXPECT_EQ(run.t.I.reader.prompt_text, "saveimage ");
}

// The lines of a console text that answer: neither the echo of a program
// line ("| ...") nor one of the echoes listed.
std::vector<std::string> answers(const std::string& console, const std::vector<std::string>& echoes) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("| ", 0) != 0 && std::find(echoes.begin(), echoes.end(), line) == echoes.end())
      lines.push_back(line);
  return lines;
}

// Clicks snap onto the regions of the keys, and the saved lines hold the
// snapped places in front of the typed lines. Read back as a program (what
// File > Save writes, in the terminal's regime), they give the answers the
// window gave: the click in front of an interactive line is asked when the
// line needs its value, the clicks in front of a query run before it.
TEST(WindowEvents, ASavedSessionGivesTheAnswersTheWindowGave) {
  const std::string program =
      "pt(point(X, Y), X, Y).\n"
      "at([], point(0, 0)).\n"
      "pad([region(40, 40)]).\n"
      "key(c, \"c\", 100, 200).\n"
      "key(d, \"d\", 150, 200).\n"
      "point(N, X, Y) :- key(N, L, X, Y), write(\"You played \", L, \".\\n\"), asserta(played(N)).\n"
      "up(d, c).\n"
      "up(e, d).\n"
      "!!\n"
      "100 200 pt at pad =\n"
      "150 200 pt at pad =\n"
      "!0\n";
  struct Step {
    int x, y;          // a click there,
    const char* line;  // or, when not null, this line typed
  };
  const Step steps[] = {
      {110, 215, nullptr}, {0, 0, "up ?"},
      {160, 231, nullptr}, {0, 0, "?- up(N, d)."},
      {101, 201, nullptr}, {189, 239, nullptr}, {0, 0, "?- played(X), up(Y, X)."},
  };
  WindowedRun run(program);
  run.settle();
  const int program_lines = run.t.session.recorded_input.size();
  for (const Step& step : steps) {
    if (step.line) {
      type_line(run.channel, step.line);
    } else {
      while (!run.channel.offer_click(step.x, step.y, false)) std::this_thread::sleep_for(50us);
    }
    run.settle();
  }
  run.stop();

  std::string saved;
  std::vector<std::string> session_lines;
  int index = 0;
  for (const ConsoleLine* l = run.t.session.recorded_input.first(); l; l = LineList::next(*l), ++index) {
    const std::string text = l->text.substr(0, l->text.find('\n'));
    saved += text + "\r\n";
    if (index >= program_lines) session_lines.push_back(text);
  }
  saved += "\r\n";
  EXPECT_EQ(session_lines, (std::vector<std::string>{"100 200 point up ?", "150 200 point ?- up(N, d).",
                                                     "100 200 point 150 200 point ?- played(X), up(Y, X)."}));

  test::TestInterp replay;
  ASSERT_FALSE(replay.start(saved).has_value());
  const std::vector<std::string> window_answers = answers(run.t.console(), session_lines);
  EXPECT_EQ(answers(replay.console(), {}), window_answers);
  const std::vector<std::string> session_answers(window_answers.end() - 10, window_answers.end());
  EXPECT_EQ(session_answers, (std::vector<std::string>{"You played c.", "d", "You played d.", "  N = e", "yes.",
                                                       "You played c.", "You played d.", "  X = d", "  Y = e",
                                                       "yes."}));
}

}  // namespace
}  // namespace kvl

// The recursive term routines stop at MAX_NESTING levels. The interpreter's
// stack must hold that many levels of the deepest of them with room to spare
// in every build: the sanitizers' builds have frames several times larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/program_end.h"
#include "tests/unit/test_support.h"
#include "toplevel/driver.h"
#include "toplevel/interpreter_thread.h"

namespace kvl::test {
namespace {

// Notes the lowest stack address at which a console line was finished: the
// "Term nested too deeply." report is finished at the deepest level reached.
class StackWatchingFrontEnd : public RecordingFrontEnd {
 public:
  void console_line_finished(const ConsoleLine& line) override {
    RecordingFrontEnd::console_line_finished(line);
    const char here = 0;
    lowest = std::min(lowest, reinterpret_cast<std::uintptr_t>(&here));
  }
  std::uintptr_t lowest = UINTPTR_MAX;
};

struct DeepCase {
  const char* name;
  const char* program;
};

void PrintTo(const DeepCase& deep_case, std::ostream* out) { *out << deep_case.name; }

// Each program drives one recursive routine past the nesting limit.
const DeepCase DEEP_CASES[] = {
    {"WritingFirstOperands",
     "a(0, 1) :- !.\n"
     "a(N, plus(T, 1)) :- bminus(M, N, 1), a(M, T).\n"
     "?- a(25000, X).\n"},
    {"WritingSecondOperands",
     "b(0, 1) :- !.\n"
     "b(N, plus(1, T)) :- bminus(M, N, 1), b(M, T).\n"
     "?- b(25000, X).\n"},
    {"WritingOperandsAfterAName",
     "e(0, z) :- !.\n"
     "e(N, times(x, minus(T, 2))) :- bminus(M, N, 1), e(M, T).\n"
     "?- e(25000, X).\n"},
    {"WritingFirstArguments",
     "h(0, z) :- !.\n"
     "h(N, k(T, 1)) :- bminus(M, N, 1), h(M, T).\n"
     "?- h(25000, X).\n"},
    {"WritingListHeads",
     "l(0, z) :- !.\n"
     "l(N, [T, 1]) :- bminus(M, N, 1), l(M, T).\n"
     "?- l(25000, X).\n"},
    {"Unifying",
     "mk(0, z) :- !.\n"
     "mk(N, f(T, N)) :- bminus(M, N, 1), mk(M, T).\n"
     "id(X, X).\n"
     "?- mk(25000, A), mk(25000, B), id(A, B).\n"},
    {"Copying",
     "mk(0, z) :- !.\n"
     "mk(N, f(T, N)) :- bminus(M, N, 1), mk(M, T).\n"
     "?- mk(25000, A), asserta(deep(A)).\n"},
};

class StackDepth : public ::testing::TestWithParam<DeepCase> {};

TEST_P(StackDepth, TheNestingLimitIsReachedWithinHalfTheInterpreterStack) {
  ScratchDirectory scratch("kvl_stack_depth");
  std::uintptr_t top = 0;
  std::uintptr_t lowest = UINTPTR_MAX;
  std::string console;
  run_on_interpreter_stack([&] {
    const char here = 0;
    top = reinterpret_cast<std::uintptr_t>(&here);
    StackWatchingFrontEnd front_end;
    Session session;
    Interp I(front_end, session, HeapLimits{});
    try {
      set_current_file(I, std::make_unique<InputFile>("deep.kvl", GetParam().program));
      start_up(I);
    } catch (const ProgramEnd&) {
    }
    lowest = front_end.lowest;
    console = session.console_lines.joined();
  });
  ASSERT_NE(console.find("Term nested too deeply."), std::string::npos) << console.substr(0, 2000);
  EXPECT_LT(top - lowest, INTERPRETER_STACK_SIZE / 2);
}

INSTANTIATE_TEST_SUITE_P(Routines, StackDepth, ::testing::ValuesIn(DEEP_CASES),
                         [](const ::testing::TestParamInfo<DeepCase>& each) { return each.param.name; });

}  // namespace
}  // namespace kvl::test

// korvalen: the terminal front end. Runs a program file, then typed lines.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "cli/completion.h"
#include "cli/interrupts.h"
#include "cli/options.h"
#include "cli/picture.h"
#include "cli/terminal_front_end.h"
#include "core/program_end.h"
#include "graphics/score_export.h"
#include "reader/file_output.h"
#include "reader/transcript.h"
#include "toplevel/driver.h"
#include "toplevel/interp.h"
#include "toplevel/interpreter_thread.h"
#include "toplevel/session.h"

namespace {

// A reader that closed our output (korvalen prog | head -1) wants no more of
// it: end at once, without an error message.
void install_closed_pipe_handler() {
  // Zero-filled, so sa_flags is 0: no SA_RESTART and no other flag.
  struct sigaction action = {};
  // A lambda without captures converts to a plain handler pointer. _exit runs no destructors or
  // atexit work, so neither the history file nor a.out is written, and the status is 0.
  action.sa_handler = [](int) { _exit(0); };
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

// Options come first, then the session, front end and interpreter, then the handlers, then the
// run; the picture and sound files are written only after the run has returned.
int main(int argc, char** argv) {
  using namespace kvl;
  std::string error;
  std::optional<cli::Options> options = cli::parse_options(argc, argv, error);
  if (!options) {
    // The reason comes first, then the whole usage text, both on standard error; status 2 is the
    // usage error of USAGE.
    std::fprintf(stderr, "korvalen: %s\n%s", error.c_str(), cli::USAGE);
    return 2;
  }
  if (options->show_help) {
    std::fputs(cli::USAGE, stdout);
    return 0;
  }
  if (options->show_version) {
    std::puts("korvalen (Quenbel) 1.0");
    return 0;
  }

  Session session;
  cli::TerminalFrontEnd front_end(*options);
  HeapLimits heap_limits;
  heap_limits.block_count = options->heap_blocks;
  Interp I(front_end, session, heap_limits);
  I.engine.trace_on = options->trace;
  // With no program file the run still starts from an InputFile, so set_current_file always
  // receives a non-null one.
  std::unique_ptr<InputFile> program = std::make_unique<InputFile>("", "");
  if (!options->program_file.empty()) {
    program = InputFile::open(options->program_file);
    if (!program) {
      std::fprintf(stderr, "korvalen: cannot open %s: %s\n", options->program_file.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // Typed lines are edited when a person types them and sees the prompt.
  if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
    front_end.edit_lines([&I] { return cli::completion_names(I); });
  }
  // The engine's interrupt flag is handed to the handler. The callback runs only before a forced
  // end with status 130; a failure to write a.out is ignored there.
  cli::install_interrupt_handler(I.engine.interrupt_requested, [&] {
    std::string ignored;
    write_whole_file("a.out", transcript_text(session.console_lines), ignored);
    front_end.save_history();
  });
  install_closed_pipe_handler();
  int status = 0;
  try {
    // Only std::runtime_error is caught, reported as a lack of memory with status 1; the console's
    // pending text is then not written out.
    run_on_interpreter_stack([&] {
      status = run_until_end(I, [&] {
        set_current_file(I, std::move(program));
        start_up(I);
        run_console(I);
      });
    });
  } catch (const std::runtime_error& refused) {
    std::fprintf(stderr, "korvalen: %s: not enough memory\n", refused.what());
    return 1;
  }
  // Console text still held by the interpreter when the run ends is written before the status is
  // settled.
  front_end.write_output(std::string_view(I.console.pending, I.console.pending_length));
  // Running out of a resource turns status 0 into 1; a status that is already non-zero stands.
  if (front_end.ran_out() && status == 0) status = 1;
  if (!options->picture_file.empty()) {
    if (!cli::write_picture(session.drawing, options->picture_file, error)) {
      std::fprintf(stderr, "korvalen: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  // Each output path is paired with its kind, so one loop writes both; an empty path means the
  // option was not given.
  const std::pair<const std::string*, SoundFile> sound_files[] = {{&options->midi_file, SoundFile::midi},
                                                                   {&options->wav_file, SoundFile::wav}};
  for (const auto& [path, kind] : sound_files) {
    if (path->empty()) continue;
    if (!write_sound_file(session.drawing.items(), session.drawing.staffs(), kind, options->tempo, *path, error)) {
      std::fprintf(stderr, "korvalen: %s\n", error.c_str());
      // Every requested file is tried even after an earlier one failed; the first failure alone
      // turns status 0 into 1.
      if (status == 0) status = 1;
    }
  }
  return status;
}

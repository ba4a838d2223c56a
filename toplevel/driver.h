// Start-up and the top-level loop: reading lines, the "!" mode commands, and
// handing each clause to the step of the current mode.
#pragma once

namespace kvl {

struct Interp;

enum Mode { LOGICAL_MODE = 0, FUNCTIONAL_MODE = 1, INTERACTIVE_MODE = 2 };

struct ClickPos {
  int x = -1;  // -1 while no click is pending
  int y = 0;
};

struct DriverState {
  int mode = LOGICAL_MODE;            // 0 logical, 1 functional, 2 interactive, 3 ignored
  bool end_of_input = false;          // the last open file has ended
  bool interactive_continues = false; // interactive lines in logical mode share their stacks
  int saved_var_next = 0;             // var_next after the last interactive line
  ClickPos click_pos;                 // click being delivered to the interpreter
  bool program_loaded = false;        // start-up over the opened file has finished
};

// Brings the interpreter up and consumes the current file (set beforehand).
void start_up(Interp& I);
void run_top_level(Interp& I);
int read_command_line(Interp& I);
void logical_step(Interp& I);

// After start-up: takes console lines until the program ends. Returns only by
// a ProgramEnd (end of console input or an exhausted resource).
[[noreturn]] void run_console(Interp& I);

}  // namespace kvl

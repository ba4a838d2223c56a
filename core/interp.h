// The interpreter object: every piece of interpreter state, one sub-structure
// per subsystem. Several interpreters may exist in one process.
#pragma once

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/driver.h"
#include "core/session.h"
#include "core/workspace.h"
#include "reader/char_input.h"

namespace kvl {

class FrontEnd;

struct Interp {
  FrontEnd& front_end;   // where lines, boxes and diagnostics go
  Session& session;      // console and recorded lines, shared with later runs
  Workspace ws;          // heap, variable area, terms and clauses
  ConsoleOutput console; // conprint's pending text
  ReaderState reader;    // line buffer, sources, recorded lines
  Registry registry;     // built-in tables and the atom chain
  DriverState driver;    // mode and the top-level loop's flags

  Interp(FrontEnd& fe, Session& s, HeapLimits heap_limits = {});
};

}  // namespace kvl

// The interpreter object: every piece of interpreter state, one sub-structure
// per subsystem. Several interpreters may exist in one process.
#pragma once

#include "builtins/registry.h"
#include "builtins/run_actions.h"
#include "console/conprint.h"
#include "core/solve.h"
#include "core/workspace.h"
#include "graphics/draw_context.h"
#include "interactive/evaluator.h"
#include "reader/char_input.h"
#include "reader/saved_image.h"
#include "reader/term_writer.h"
#include "toplevel/driver.h"
#include "toplevel/session.h"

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
  EngineState engine;    // resolution state shared with cut, trace and interrupt
  WriterState writer;    // the term writer's pending integer and held-back names
  ActionState actions;   // what the last action list showed
  EvaluatorState evaluator; // the interactive-mode stacks
  DrawContext draw;      // drawing context and click capture state
  ImageFile images;      // the "b.out" stream

  Interp(FrontEnd& fe, Session& s, HeapLimits heap_limits = {});
};

}  // namespace kvl

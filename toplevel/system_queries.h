// The system's own queries: the timer's interval(V), a click's point(V, X, Y)
// through the click step, the str(V, S) hook on each typed line, and the
// korvalen action's top-level loop inside a running query.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Solves interval(V) once; its answer is not used.
void query_interval(Interp& I);
// Solves str(V, S) for the line just read; when it succeeds V's value is
// pushed on the evaluator's stack and 1 returned.
int input_line_hook(Interp& I);
// Hands a click to the program: interval on a timer click request, a grid
// commit's image, or else the value of point(V, X, Y) for the snapped click
// position, pushed on the evaluator's stack with "X Y point " before the
// next typed line.
void click_step(Interp& I);
// A point click at (x, y) as the window hands it over: snapped by point
// capture, then the click step; the next interactive line in logical mode
// continues the stack that holds the clicked value.
void deliver_click(Interp& I, int x, int y);

// The action korvalen: the top-level loop, run inside the running query.
int bi_korvalen(Interp& I, TermRef term, Environment env);

}  // namespace kvl

// The resolution engine: depth-first, left-to-right resolution with
// backtracking, as one loop over frames kept in the heap.
#pragma once

#include <atomic>
#include <vector>

#include "core/workspace.h"

namespace kvl {

struct Interp;

// One frame per call of a goal that is not a predicate built-in. The callee's
// environment starts right after it, so an environment finds its frame.
struct Frame {
  TermRef* goal_slot;       // slot of the goal being called
  Environment env;          // environment of the calling clause
  Binding* trail_mark;      // trail_top when the frame was made
  ClauseEntry* candidate;   // the entry being tried
  Frame* previous;          // next older frame of the backtracking chain
  Frame* continuation;      // frame whose goal list resumes when this body ends
};

// The environment that starts right after a frame, and the frame that owns an
// environment: it sits right before the environment's first cell.
inline Environment environment_after(Frame* frame) { return reinterpret_cast<Environment>(frame + 1); }
inline Frame* frame_of(Environment env) { return reinterpret_cast<Frame*>(env) - 1; }

// Requests polled by the engine once per goal.
constexpr unsigned INTERRUPT_QUERY = 1;  // abandon the running query (Ctrl+C, Esc)
constexpr unsigned STOP_RUN = 2;         // abandon every query: the run is being stopped

struct EngineState {
  Frame* frame_top = nullptr;               // newest frame with alternatives; shared with cut
  bool trace_on = false;                    // write the step trace to the diagnostic stream
  std::atomic<unsigned> interrupt_requested{0}; // INTERRUPT_QUERY and STOP_RUN bits, set from
                                                // another thread or a signal handler
  Environment query_env_end = nullptr;      // first cell after the running query's environment
  int nesting = 0;                          // depth of the recursive term routines
  bool ran_out = false;                     // a query, line or clause ran out of a resource
  unsigned too_deep_reports = 0;            // "Term nested too deeply." reports given so far
  std::vector<unsigned char> unify_levels;  // marks of pairs unify entered through a last argument
  int unify_level_count = 0;                // entries of unify_levels in use
};

// Thrown out of the engine when an interrupt was requested; the running step
// abandons its query.
struct Interrupted {};

inline bool interrupt_pending(const EngineState& engine) {
  return engine.interrupt_requested.load(std::memory_order_relaxed) != 0;
}
// Forgets an interrupt of the query (a stop request stays).
inline void clear_interrupt(EngineState& engine) {
  engine.interrupt_requested.fetch_and(~INTERRUPT_QUERY, std::memory_order_relaxed);
}

// Proves the goals of query. Returns 1 (bindings stay, read through
// query_env) or 0. The caller releases the heap afterwards. A query run
// inside another goes through NestedQuery (core/nested_query.h), which gives
// the enclosing query its registers back.
int solve(Interp& I, Clause* query);

// Recomputes which cells need no trail after frame_top has changed.
void update_untrailed_range(Interp& I);

// Writes a diagnostic line when tracing is on.
void trace(Interp& I, const char* text);

}  // namespace kvl

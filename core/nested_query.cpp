// Queries run inside other queries: saving and restoring the engine
// registers, and interrupts that end only the nested query.
#include "core/nested_query.h"

#include <algorithm>

#include "console/conprint.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

namespace kvl {

NestedQuery::NestedQuery(Interp& I)
    : I_(I),
      heap_top_(I.ws.heap_top),
      heap_block_end_(I.ws.heap_block_end),
      query_env_(I.ws.query_env),
      global_env_(I.ws.global_env),
      query_env_end_(I.engine.query_env_end),
      frame_top_(I.engine.frame_top),
      trail_top_(I.ws.trail_top),
      untrailed_from_(I.ws.untrailed_from),
      untrailed_to_(I.ws.untrailed_to) {}

// Nothing here may throw: the scope also ends while an exception (the end of
// the program, an exhausted resource) passes through it
// (NestedQueryScope.TheProgramMayEndInsideAKorvalenLoopNearTheEndOfTheHeap).
NestedQuery::~NestedQuery() {
  Workspace& w = I_.ws;
  if (keep_storage_) w.heap_floor = w.heap_top;
  // heap_restore_top stays at a raised floor, so kept storage is not released.
  heap_restore_top(I_, heap_top_, heap_block_end_);
  w.query_env = query_env_;
  w.global_env = global_env_;
  I_.engine.query_env_end = query_env_end_;
  I_.engine.frame_top = frame_top_;
  w.trail_top = trail_top_;
  w.untrailed_from = untrailed_from_;
  w.untrailed_to = untrailed_to_;
}

int NestedQuery::solve_goal(TermRef goal, int var_count) {
  // A "#" declaration moves var_begin past slots still in use, which are then
  // global: the count of local slots can come out below zero.
  query_[0] = static_cast<Word>(std::max(var_count, 0));
  query_[1] = 0;
  query_[2] = as_word(goal);
  query_[3] = 0;
  abandoned_ = false;
  int solved = 0;
  try {
    abandoned_ = !run_to_completion(I_, [&] { solved = solve(I_, clause_at(query_)); });
  } catch (const Interrupted&) {
    clear_interrupt(I_.engine);
    conprint_message(I_, "interrupted.\n");
    abandoned_ = true;
  }
  return abandoned_ ? 0 : solved;
}

}  // namespace kvl

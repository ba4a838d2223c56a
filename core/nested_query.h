// The one entry for a query run inside another: the system's own queries
// (timer tick, click, str hook), the evaluator's probes and the korvalen
// action's loop all run inside a NestedQuery scope.
#pragma once

#include "core/solve.h"
#include "core/workspace.h"

namespace kvl {

struct Interp;

// Saves every engine register of the enclosing query when made and gives
// them back when it ends: the frame and trail tops, the query and global
// environments, the heap top, the untrailed range and the end of the query
// environment. The heap floor is never lowered: it rises only to keep clauses
// stored by a korvalen action, which must outlive every query.
class NestedQuery {
 public:
  explicit NestedQuery(Interp& I);
  ~NestedQuery();
  NestedQuery(const NestedQuery&) = delete;
  NestedQuery& operator=(const NestedQuery&) = delete;

  // Solves the single goal with var_count local cells; returns 1 (bindings
  // readable through query_env until the scope ends) or 0. An interrupt or
  // an exhausted resource abandons only this query: "interrupted." or the
  // resource's message, and 0.
  int solve_goal(TermRef goal, int var_count);
  // Whether the last solve was abandoned (interrupted or out of a resource).
  bool abandoned() const { return abandoned_; }
  // The storage made inside the scope stays when it ends: the heap floor
  // rises to the heap top (the clauses a korvalen action's loop stored).
  void keep_storage() { keep_storage_ = true; }

 private:
  Interp& I_;
  std::byte* heap_top_;
  std::byte* heap_block_end_;
  Environment query_env_;
  Environment global_env_;
  Environment query_env_end_;
  Frame* frame_top_;
  Binding* trail_top_;
  Binding* untrailed_from_;
  Binding* untrailed_to_;
  Word query_[4] = {};  // the one-goal query record: count, head, goal, null
  bool abandoned_ = false;
  bool keep_storage_ = false;
};

}  // namespace kvl

// Turning the goals of an "=" line into a clause, and the drawing of the
// facts that describe lines, labels and placed items.
#include "interactive/make_definition.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "builtins/registry.h"
#include "builtins/run_actions.h"
#include "console/conprint.h"
#include "core/copy.h"
#include "core/eval_int.h"
#include "core/front_end.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// A term counts as a goal here when its head word is an atom and its first argument word is set;
// make_definition compares that word, the goal's output, with the defined value and the $assert
// output.
bool is_compound(const Word* t) { return is_atom_head(t[0]) && t[1] != 0; }

// The coordinates of a point(X, Y) term whose arguments evaluate.
bool point_position(Interp& I, const Word* t, int& x, int& y) {
  if (is_var(I.ws, t) || t[0] != as_word(I.registry.point_atom) || !has_arguments(t, 2)) return false;
  return eval_int(I, argument(t, 1), nullptr, x) && eval_int(I, argument(t, 2), nullptr, y);
}

// Lines for next and next2 facts, a label for nextlabel, placed items for at.
void draw_definition(Interp& I, const Word* head) {
  const Word functor = head[0];
  const bool next = functor == as_word(premade_atom(I, ATOM_NEXT));
  const bool next2 = functor == as_word(premade_atom(I, ATOM_NEXT2));
  const bool label = functor == as_word(premade_atom(I, ATOM_NEXTLABEL));
  const bool at = functor == as_word(premade_atom(I, ATOM_AT));
  // All four kinds need at least two arguments; any other functor reaches the return after the at
  // branch and draws nothing.
  if (!has_arguments(head, 2)) return;
  if (at) {
    DrawContext& dc = I.draw;
    // drawOwner points at the placement term only while argument 1's actions run, and it is
    // cleared even when the point does not evaluate.
    dc.drawOwner = argument(head, 2);
    if (point_position(I, dc.drawOwner, dc.originX, dc.originY)) {
      run_actions(I, argument(head, 1), nullptr);
      if (I.actions.printed_any) conprint(I, "\n");
    }
    dc.drawOwner = nullptr;
    I.front_end.drawing_changed();
    return;
  }
  if (!next && !next2 && !label) return;
  int x1, y1, x2, y2;
  // Both ends must be point terms whose coordinates evaluate; otherwise nothing is drawn and the
  // front end is not told.
  if (!point_position(I, argument(head, 1), x1, y1) || !point_position(I, argument(head, 2), x2, y2)) return;
  if (label) {
    const Word* text = argument(head, 3);
    if (!text || is_var(I.ws, text) || text[0] != STRING_TAG) return;
    // The label sits at the integer midpoint: from (0, 0) to (10, 5) it is placed at (5, 2).
    I.session.drawing.append_text((x1 + x2) / 2, (y1 + y2) / 2, string_text(text));
  } else {
    // The line is appended from the second point to the first, with next2 passed as the last flag.
    I.session.drawing.append_line(x2, y2, x1, y1, -1, 0, next2);
  }
  I.front_end.drawing_changed();
}


}  // namespace

int make_definition(Interp& I, Word left, Word* assert_slot, int D, bool as_action) {
  EvaluatorState& ev = I.evaluator;
  Workspace& w = I.ws;
  // goal_mark[D - 2] is goal_top as it was when depth D - 2 was reached, so every goal from there
  // up belongs to the two top values.
  const int first = ev.goal_mark[D - 2];
  TermRef head = nullptr;
  TermRef assert_goal = nullptr;
  std::vector<TermRef> body;
  // Scanning from the top down, the first goal whose output is `left` becomes the head and the
  // first whose output is the assert slot is set aside. Everything else is body in reverse order,
  // which the reverse below restores to push order.
  for (int k = ev.goal_top - 1; k >= first; --k) {
    TermRef goal = ev.goal_stack[k];
    if (is_compound(goal)) {
      const Word first_argument = goal[1];
      if (!head && first_argument == left) {
        head = goal;
        continue;
      }
      if (!assert_goal && first_argument == as_word(assert_slot)) {
        assert_goal = goal;
        continue;
      }
    }
    body.push_back(goal);
  }
  std::reverse(body.begin(), body.end());
  // The two values, their goals and their variables are popped before any check, so a rejected
  // definition still leaves the stacks as they were at depth D - 2.
  ev.goal_top = first;
  // A "#" declaration may have moved var_begin past var_next.
  const int var_count = std::max(w.var_next - w.var_begin, 0);
  ev.depth -= 2;
  w.var_next = ev.var_mark[D - 2];

  if (!head || !assert_goal || !assert_goal[2]) {
    conprint(I, "'%s' is not a relation.\n", value_name(I, left));
    return 0;
  }
  if (is_predicate_builtin(I, head[0])) {
    conprint(I, "The built-in predicate %s cannot be given clauses.\n", functor_name(head));
    return 0;
  }
  // One word per body goal plus three, e.g. 5 words for two goals. The size limit is checked only
  // for heap storage.
  const std::size_t words = body.size() + 3;
  if (!as_action && words > HEAP_REQUEST_MAX / sizeof(Word)) {
    conprint(I, "Too many goals in one clause.\n");
    return 0;
  }
  // The head's output argument is replaced by the $assert goal's second argument.
  head[1] = assert_goal[2];
  const Allocator alloc = as_action ? persistent_alloc : heap_alloc;
  Clause* clause = clause_at(alloc_records<Word>(I, words, alloc));
  clause->var_count = static_cast<Word>(var_count);
  // As an action the head and the body goals are copied with copy_ground; otherwise the clause
  // refers to the goal terms themselves.
  clause->head = as_action ? copy_ground(I, head) : head;
  TermRef* slots = clause->goal_slots();
  for (std::size_t i = 0; i < body.size(); ++i) slots[i] = as_action ? copy_ground(I, body[i]) : body[i];
  // A null slot closes the goal list.
  slots[body.size()] = nullptr;

  add_entry_first(I, head_atom(head), clause, alloc);

  draw_definition(I, clause->head);
  return 1;
}

}  // namespace kvl

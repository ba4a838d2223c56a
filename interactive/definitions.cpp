// Listing definitions (list, #save), teach markers (#teach, #taught) and
// retraction of the definition that the evaluator's top value stands for,
// with the drawing that retracted next, next2 and at facts leave behind.
#include "interactive/definitions.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "builtins/args.h"
#include "builtins/registry.h"
#include "builtins/run_actions.h"
#include "console/conprint.h"
#include "core/eval_int.h"
#include "core/front_end.h"
#include "core/unify.h"
#include "interactive/evaluator.h"
#include "reader/term_writer.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// The atom whose definitions list a head word names; null for integers,
// strings, images, lists and predicate built-ins, which have no list.
Atom* predicate_of_head(const Interp& I, Word head) {
  if (is_leaf_or_list_head(head) || is_predicate_builtin(I, head)) return nullptr;
  return as_atom(head);
}

// An environment of n unbound cells at the heap top.
Environment cleared_env(Interp& I, Word n) {
  const Environment env = alloc_records<Binding>(I, n);
  clear_env(I, env, static_cast<int>(n));
  return env;
}

// The coordinates of a skeleton point(X, Y) whose two arguments evaluate.
bool point_coordinates(Interp& I, TermRef t, int& x, int& y) {
  if (is_var(I.ws, t) || t[0] != as_word(I.registry.point_atom)) return false;
  if (!has_arguments(t, 2) || t[3]) return false;
  std::int32_t vx, vy;
  if (!eval_int(I, argument(t, 1), nullptr, vx) || !eval_int(I, argument(t, 2), nullptr, vy)) return false;
  x = vx;
  y = vy;
  return true;
}

// Opens the drawing context of the point term `owner` at (x, y).
void enter_context(Interp& I, TermRef owner, int x, int y) {
  I.draw.drawOwner = owner;
  I.draw.originX = x;
  I.draw.originY = y;
  I.actions.printed_any = false;
}

// Runs items in the open context, ending the console line when an item was
// shown there.
void run_in_context(Interp& I, TermRef items, Environment env) {
  run_actions(I, items, env);
  if (I.actions.printed_any) conprint(I, "\n");
}

// A retracted next(point(X1, Y1), point(X2, Y2)) or next2 fact: the white pen
// paints over the line that defining it drew.
void erase_line(Interp& I, const Word* head) {
  if (!has_arguments(head, 2)) return;
  int x1, y1, x2, y2;
  if (!point_coordinates(I, argument(head, 1), x1, y1) || !point_coordinates(I, argument(head, 2), x2, y2)) return;
  I.session.drawing.append_line(x2, y2, x1, y1, 0, 0, false);
  I.front_end.drawing_changed();
}

// A retracted at(Items, point(X, Y)) fact: the item placed at (X, Y) is
// removed, or, when Items is a list, its first element is run in the context.
void erase_at_item(Interp& I, const Word* head, Environment env) {
  int x, y;
  if (has_arguments(head, 2) && point_coordinates(I, argument(head, 2), x, y)) {
    enter_context(I, argument(head, 2), x, y);
    TermRef items = argument(head, 1);
    if (is_var(I.ws, items) || !is_list_cell(items)) {
      I.session.drawing.remove_at(x, y);
      I.front_end.drawing_changed();
    } else {
      run_in_context(I, list_head(items), env);
    }
  }
  I.draw.drawOwner = nullptr;
}

// The at clause that matches after a deleted one: what remains at that place
// is drawn again, at the clause's own point.
void redraw_at(Interp& I, const Word* head, Environment env) {
  int x, y;
  if (has_arguments(head, 2) && point_coordinates(I, argument(head, 2), x, y)) {
    enter_context(I, argument(head, 2), x, y);
    run_in_context(I, argument(head, 1), env);
  }
  I.draw.drawOwner = nullptr;
}

// The list cell that points at entry: a next field of the owner's list, or
// the owner's definitions field; null when entry is in no list.
ClauseEntry** cell_in_list(Atom* owner, const ClauseEntry* entry) {
  for (ClauseEntry** cell = &owner->definitions; *cell; cell = &(*cell)->next)
    if (*cell == entry) return cell;
  return nullptr;
}

// The predicate whose list holds entry now, or held it when it was linked
// last. A clause or definition names it in its head; a marker's next leads to
// an entry of its list, unless the marker ended its list, when the lists of
// all atoms are searched.
Atom* owner_of(Interp& I, const ClauseEntry* entry) {
  const ClauseEntry* named = entry;
  while (named && named->kind == ENTRY_TEACH_MARKER) named = named->next;
  if (named) return predicate_of_head(I, named->clause->head[0]);
  for (Atom* atom = I.registry.atom_chain_head; atom; atom = atom->link)
    if (cell_in_list(atom, entry)) return atom;
  return nullptr;
}

// Deletes the first clause of goal's predicate whose head unifies with (goal,
// env), or every matching at clause up to the first one after a deleted one,
// which is drawn again instead. Returns the number of entries deleted.
int delete_matching(Interp& I, TermRef goal, Environment env) {
  Workspace& w = I.ws;
  Atom* predicate = predicate_of_head(I, goal[0]);
  if (!predicate) return 0;
  const Word functor = goal[0];
  const bool drawn_line =
      functor == as_word(premade_atom(I, ATOM_NEXT)) || functor == as_word(premade_atom(I, ATOM_NEXT2));
  const bool placed_item = functor == as_word(premade_atom(I, ATOM_AT));
  std::byte* const above_env = w.heap_top;
  int deleted = 0;
  ClauseEntry** cell = &predicate->definitions;
  while (*cell) {
    ClauseEntry* entry = *cell;
    if (entry->kind != ENTRY_CLAUSE) {
      cell = &entry->next;
      continue;
    }
    heap_set_top(I, above_env);
    Clause* clause = entry->clause;
    const Environment clause_env = cleared_env(I, clause->var_count);
    const bool matched = unify(I, goal, env, clause->head, clause_env) != 0;
    undo_to(I, nullptr);
    if (!matched) {
      cell = &entry->next;
      continue;
    }
    if (placed_item && deleted > 0) {
      redraw_at(I, clause->head, clause_env);
      break;
    }
    if (drawn_line) erase_line(I, clause->head);
    if (w.entry_log == entry) w.entry_log = entry->link;
    if (w.entry_log_mark == entry) w.entry_log_mark = entry->link;
    *cell = entry->next;
    ++deleted;
    if (!placed_item) break;
    erase_at_item(I, clause->head, clause_env);
  }
  return deleted;
}

}  // namespace

void print_clause(Interp& I, Clause* clause) {
  write_skeleton(I, clause->head);
  const TermRef* goals = clause->goal_slots();
  for (int i = 0; goals[i]; ++i) {
    conprint(I, "%s", i == 0 ? " :-\n" : ",\n");
    conprint(I, "%s", "\t");
    write_skeleton(I, goals[i]);
  }
  conprint(I, "%s", ".\n");
}

int bi_list(Interp& I, TermRef item, Environment env) {
  const Word head = arg_atom(I, item, 1, env);
  if (!head) return 0;
  conprint(I, "*** Definitions for %s\n", head_name(head));
  if (Atom* predicate = predicate_of_head(I, head))
    for (ClauseEntry* entry = predicate->definitions; entry; entry = entry->next)
      if (entry->kind == ENTRY_CLAUSE) print_clause(I, entry->clause);
  return 1;
}

// Entries that are in no list when #save meets them (retracted clauses,
// markers that #taught removed) go back into the entry_log only: linking them
// again would undo the retraction, and #save leaves every list as it was.
void save_definitions(Interp& I) {
  forget_list_ends(I.ws);
  Workspace& w = I.ws;
  std::vector<std::pair<ClauseEntry*, Atom*>> newest_first;
  ClauseEntry* older = w.entry_log;
  for (; older && older != w.entry_log_mark; older = older->link) {
    Atom* owner = owner_of(I, older);
    ClauseEntry** cell = owner ? cell_in_list(owner, older) : nullptr;
    if (cell) {
      *cell = older->next;
      if (older->kind == ENTRY_TEACH_MARKER) --w.teach_marker_count;
    }
    newest_first.emplace_back(older, cell ? owner : nullptr);
  }
  w.entry_log = older;

  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    auto [entry, owner] = *it;
    if (owner) {
      if (entry->next) {
        entry->next = owner->definitions;
        owner->definitions = entry;
      } else {
        ClauseEntry** end = &owner->definitions;
        while (*end) end = &(*end)->next;
        *end = entry;
      }
      if (entry->kind == ENTRY_TEACH_MARKER) ++w.teach_marker_count;
      conprint(I, "%s", entry->next ? "INTERACTIVE MODE DEF**\n" : "LOGICAL MODE DEF**\n");
      if (entry->kind == ENTRY_CLAUSE) print_clause(I, entry->clause);
    }
    entry->link = w.entry_log;
    w.entry_log = entry;
  }
}

void teach(Interp& I, Atom* predicate) {
  forget_list_ends(I.ws);
  Workspace& w = I.ws;
  if (is_predicate_builtin(I, as_word(predicate))) return;
  ClauseEntry** cell = &predicate->definitions;
  while (*cell) {
    ClauseEntry* entry = *cell;
    if (entry->kind == ENTRY_CLAUSE) {
      ClauseEntry* marker = alloc_records<ClauseEntry>(I, 1);
      marker->next = entry;
      marker->clause = nullptr;
      marker->link = w.entry_log;
      marker->kind = ENTRY_TEACH_MARKER;
      marker->index_slot = 0;
      w.entry_log = marker;
      *cell = marker;
      ++w.teach_marker_count;
    }
    cell = &entry->next;
  }
}

// The cursor moves past whatever follows an unlinked marker, so a second
// marker right behind it stays (TaughtRemovesOnlyTheFirstOfTwoAdjacentMarkers).
void taught(Interp& I, Atom* predicate) {
  forget_list_ends(I.ws);
  Workspace& w = I.ws;
  if (is_predicate_builtin(I, as_word(predicate))) return;
  ClauseEntry** cell = &predicate->definitions;
  while (*cell) {
    if ((*cell)->kind == ENTRY_TEACH_MARKER) {
      *cell = (*cell)->next;
      --w.teach_marker_count;
      if (!*cell) break;
    }
    cell = &(*cell)->next;
  }
}

int retract_top(Interp& I) {
  forget_list_ends(I.ws);
  Workspace& w = I.ws;
  EvaluatorState& ev = I.evaluator;
  const int d = ev.depth;
  if (d < 1) return 0;
  const int first = ev.goal_mark[d - 1];
  const int items = ev.goal_top - first;

  if (items <= 0) {
    conprint(I, "None data for %s\n", value_name(I, ev.value_stack[d - 1]));
    ev.depth = d - 1;
    return 0;
  }

  if (items > 1) {
    conprint(I, "%s", "Ambiguous indication to retract :\n");
    conprint(I, "%s", "  ");
    const int end = std::min(ev.goal_mark[d], ev.goal_top);
    for (int k = first; k < end; ++k) {
      write_skeleton(I, ev.goal_stack[k]);
      conprint(I, "%s", " ");
    }
    conprint(I, "%s", "\n");
    ev.depth = d - 1;
    ev.goal_top = first;
    return 0;
  }

  // The global variables get cells of their own too: the last query's
  // global environment may lie in storage released since.
  const TermRef goal = ev.goal_stack[first];
  const TrailEverything trail_everything(w);
  Binding* const saved_trail = w.trail_top;
  std::byte* const saved_top = w.heap_top;
  const Environment saved_global_env = w.global_env;
  w.trail_top = nullptr;
  w.global_env = cleared_env(I, static_cast<Word>(w.var_begin));
  const Environment env = cleared_env(I, static_cast<Word>(std::max(w.var_next - w.var_begin, 0)));

  if (delete_matching(I, goal, env) == 0) {
    if (predicate_of_head(I, goal[0]) || is_predicate_builtin(I, goal[0])) {
      conprint(I, "%d definition(s) for '%s' deleted.\n", 0, functor_name(goal));
    } else {
      conprint(I, "%d definition(s) for '", 0);
      write_skeleton(I, goal);
      conprint(I, "%s", "' deleted.\n");
    }
  }

  heap_set_top(I, saved_top);
  w.trail_top = saved_trail;
  w.global_env = saved_global_env;
  ev.goal_top = first;
  ev.depth = d - 1;
  w.var_next = ev.var_mark[d - 1];
  return 1;
}

int bi_retract(Interp& I, TermRef, Environment) { return retract_top(I); }

}  // namespace kvl

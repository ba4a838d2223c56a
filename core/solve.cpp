// solve: one loop over frames in the heap. Choice points are the frames
// themselves; backtracking undoes the trail and resets the heap top to the
// frame being retried.
#include "core/solve.h"

#include <algorithm>

#include "builtins/registry.h"
#include "builtins/run_actions.h"
#include "console/conprint.h"
#include "core/clause_index.h"
#include "core/copy.h"
#include "core/front_end.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

std::byte* end_of(Environment env, Word count) { return bytes_at(env + count); }

// Whether the predicate's definitions list holds a teach marker; no list is
// scanned while the program has none.
bool has_teach_marker(Interp& I, const Atom* predicate) {
  if (I.ws.teach_marker_count == 0) return false;
  for (const ClauseEntry* e = predicate->definitions; e; e = e->next)
    if (e->kind == ENTRY_TEACH_MARKER) return true;
  return false;
}

// A predicate that carries teach markers runs its call's arguments from the
// second on as action lists.
void run_taught_arguments(Interp& I, TermRef goal, Environment env) {
  if (!goal[1] || !goal[2]) return;
  for (int i = 2; goal[i]; ++i) run_actions(I, argument(goal, i), env);
}

// The goal's first argument as far as clause selection looks at it: null when
// it is missing, the anonymous variable or unbound (then every clause may match).
const Word* first_argument_key(Workspace& w, const Word* goal, Environment env) {
  TermRef a = argument(goal, 1);
  if (!a || is_anon(w, a) || deref(w, a, env)) return nullptr;
  return a;
}

// Whether a clause after `candidate` could still match the goal, looking a few
// entries ahead and then, in an indexed list, at the index. When none can, the
// frame holds no alternative and leaves the backtracking chain at once, so
// failure does not walk through it.
bool may_have_alternative(Interp& I, ClauseEntry* candidate, const Word* key, Atom* predicate) {
  const Workspace& w = I.ws;
  int looked = 0;
  for (ClauseEntry* e = candidate->next; e; e = e->next) {
    if (++looked > INDEXED_CLAUSES_MIN) {
      const ClauseIndex* index = key ? clause_index(I, predicate) : nullptr;
      return !index || next_indexed(w, *index, e, key);
    }
    if (e->kind == ENTRY_CLAUSE && !clashes(w, key, e->clause->head)) return true;
  }
  return false;
}

// The first entry from candidate on that is a clause not clashing with key.
// Short lists are walked; a walk that has passed over as many entries as an
// indexed list holds at least goes on through the index, if there is one.
ClauseEntry* first_candidate(Interp& I, ClauseEntry* candidate, const Word* key, Atom* predicate) {
  const Workspace& w = I.ws;
  int passed = 0;
  while (candidate && (candidate->kind != ENTRY_CLAUSE || clashes(w, key, candidate->clause->head))) {
    candidate = candidate->next;
    if (++passed == INDEXED_CLAUSES_MIN && key && candidate)
      if (const ClauseIndex* index = clause_index(I, predicate)) return next_indexed(w, *index, candidate, key);
  }
  return candidate;
}

enum class Step { next_goal, try_candidate, retry, backtrack };


// The end of the heap block that holds p, or null.
std::byte* end_of_block_holding(const Workspace& w, const std::byte* p) {
  for (std::byte* block : w.heap_blocks)
    if (block && p >= block && p <= block + w.limits.block_size) return block + w.limits.block_size;
  return nullptr;
}

}  // namespace

void update_untrailed_range(Interp& I) {
  Workspace& w = I.ws;
  Frame* frame_top = I.engine.frame_top;
  Binding* from = frame_top ? environment_after(frame_top) : I.engine.query_env_end;
  const std::byte* begin = bytes_at(from);
  std::byte* block_end = w.heap_block_end;
  if (begin < block_end - w.limits.block_size || begin > block_end) block_end = end_of_block_holding(w, begin);
  w.untrailed_from = block_end ? from : nullptr;
  w.untrailed_to = records_at<Binding>(block_end);
}

void trace(Interp& I, const char* text) {
  if (I.engine.trace_on) I.front_end.trace_text(text);
}

int solve(Interp& I, Clause* query) {
  Workspace& w = I.ws;
  EngineState& engine = I.engine;
  Frame*& frame_top = engine.frame_top;

  w.global_env = records_at<Binding>(w.heap_top);
  heap_set_top(I, end_of(w.global_env, static_cast<Word>(w.var_begin)));
  clear_env(I, w.global_env, w.var_begin);
  w.query_env = records_at<Binding>(w.heap_top);
  heap_set_top(I, end_of(w.query_env, query->var_count));
  clear_env(I, w.query_env, static_cast<int>(query->var_count));
  w.trail_top = nullptr;
  frame_top = nullptr;
  engine.query_env_end = records_at<Binding>(w.heap_top);
  update_untrailed_range(I);

  const Word call_atom = as_word(premade_atom(I, ATOM_CALL));
  const auto* const builtins_begin = I.registry.builtin_table;
  const auto* const builtins_end = builtins_begin + BUILTIN_TABLE_SIZE;

  Frame* continuation = nullptr;
  Environment env = w.query_env;
  TermRef* goal_slot = query->goal_slots();
  Frame* frame = nullptr;
  ClauseEntry* candidate = nullptr;
  // The newest frame made, and the cells that needed no trail before it was
  // made: while that frame leaves the chain before anything else ran, the
  // range holds again as it was and need not be worked out afresh.
  Frame* newest = nullptr;
  Binding* outer_untrailed_from = nullptr;
  Binding* outer_untrailed_to = nullptr;
  const auto leave_chain = [&](Frame* leaving) {
    frame_top = leaving->previous;
    if (leaving == newest) {
      w.untrailed_from = outer_untrailed_from;
      w.untrailed_to = outer_untrailed_to;
    } else {
      update_untrailed_range(I);
    }
  };
  Step step = Step::next_goal;

  for (;;) {
    switch (step) {
      case Step::next_goal: {
        if (interrupt_pending(engine)) throw Interrupted{};
        while (!*goal_slot) {
          if (!continuation) return 1;
          goal_slot = continuation->goal_slot + 1;
          env = continuation->env;
          continuation = continuation->continuation;
        }
        const TermRef goal = *goal_slot;
        const Word head = goal[0];
        const BuiltinEntry* entry = as_builtin_entry(head);
        if (entry >= builtins_begin && entry < builtins_end) {
          const BuiltinHandler handler = entry->handler;
          if (handler && handler(I, goal, env)) {
            ++goal_slot;
          } else {
            step = Step::backtrack;
          }
          break;
        }
        if (is_leaf_or_list_head(head)) {
          step = Step::backtrack;
          break;
        }
        // The cast is written out: through records_at, GCC 12 compiles this
        // loop into code that runs 2% more instructions on the benchmarks.
        frame = reinterpret_cast<Frame*>(w.heap_top);
        frame->previous = frame_top;
        frame_top = frame;
        newest = frame;
        outer_untrailed_from = w.untrailed_from;
        outer_untrailed_to = w.untrailed_to;
        // The new frame lies in the current block, below its end.
        w.untrailed_from = environment_after(frame);
        w.untrailed_to = records_at<Binding>(w.heap_block_end);
        frame->continuation = continuation;
        if (goal_slot[1]) continuation = frame;
        frame->goal_slot = goal_slot;
        frame->env = env;
        frame->trail_mark = w.trail_top;
        frame->candidate = nullptr;
        if (head == call_atom) {
          Clause* called = goal[1] ? clausify(I, argument(goal, 1), env) : nullptr;
          leave_chain(frame);
          if (!called) {
            step = Step::backtrack;
            break;
          }
          const Environment aliases = environment_after(frame);
          heap_set_top(I, end_of(aliases, called->var_count));
          bind_aliases(I, aliases, static_cast<int>(called->var_count));
          goal_slot = called->goal_slots();
          env = aliases;
          break;
        }
        candidate = as_atom(head)->definitions;
        step = Step::try_candidate;
        break;
      }

      case Step::try_candidate: {
        if (!candidate) {
          trace(I, "all candidate rejected and backtracking started.\n");
          leave_chain(frame);
          step = Step::backtrack;
          break;
        }
        const bool teach = has_teach_marker(I, head_atom(*frame->goal_slot));
        const TermRef goal = *frame->goal_slot;
        // Judged before unification binds the goal's variables.
        const Word* key = engine.trace_on ? nullptr : first_argument_key(w, goal, frame->env);
        // A clashing clause is passed over without making its environment.
        candidate = first_candidate(I, candidate, key, head_atom(goal));
        if (!candidate) break;
        frame->candidate = candidate;
        Clause* clause = candidate->clause;
        const Environment callee = environment_after(frame);
        heap_set_top(I, end_of(callee, clause->var_count));
        clear_env(I, callee, static_cast<int>(clause->var_count));
        trace(I, "new env allocated.\n");
        const bool last_candidate = !engine.trace_on && !may_have_alternative(I, candidate, key, head_atom(goal));
        if (!unify(I, goal, frame->env, clause->head, callee)) {
          step = Step::retry;
          break;
        }
        trace(I, "unify success.\n");
        if (last_candidate && frame_top == frame) leave_chain(frame);
        if (teach) run_taught_arguments(I, goal, frame->env);
        if (!clause->goal_slots()[0]) {
          if (!continuation) return 1;
          goal_slot = continuation->goal_slot + 1;
          env = continuation->env;
          continuation = continuation->continuation;
          trace(I, "bodyless clause encountered.\n");
        } else {
          goal_slot = clause->goal_slots();
          env = callee;
        }
        step = Step::next_goal;
        break;
      }

      case Step::retry:
        if (w.trail_top != frame->trail_mark) undo_to(I, frame->trail_mark);
        trace(I, "undo the bindings generated on the relevant unification.\n");
        candidate = candidate->next;
        step = Step::try_candidate;
        break;

      case Step::backtrack:
        if (!frame_top) return 0;
        frame = frame_top;
        continuation = frame->goal_slot[1] ? frame : frame->continuation;
        candidate = frame->candidate;
        step = candidate ? Step::retry : Step::try_candidate;
        break;
    }
  }
}

}  // namespace kvl

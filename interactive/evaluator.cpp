// The interactive-mode evaluator: the token loop, relation application with
// the immediate solving of sub-expressions whose inputs are known, and the
// "?" and "=" operators.
#include "interactive/evaluator.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "builtins/registry.h"
#include "builtins/run_actions.h"
#include "console/conprint.h"
#include "core/copy.h"
#include "core/nested_query.h"
#include "core/program_end.h"
#include "core/unify.h"
#include "graphics/point_capture.h"
#include "interactive/definitions.h"
#include "interactive/make_definition.h"
#include "reader/read_clause.h"
#include "reader/syntax_error.h"
#include "reader/term_writer.h"
#include "toplevel/interp.h"
#include "toplevel/system_queries.h"

namespace kvl {

namespace {

// The rest of a line that cannot be evaluated is dropped.
struct LineAbandoned {};

[[noreturn]] void abandon_line(Interp& I) {
  char*& pos = I.reader.pos;
  while (*pos != '\0' && *pos != '\n') ++pos;
  throw LineAbandoned{};
}

// After full stacks or a full variable area, the goals pushed for a value
// that never came are dropped: the next value pushed would take them for its
// own. Both also end the logical mode's continuation of interactive lines, so
// the next line starts on empty stacks instead of finding them full again.
void give_up_stacks(Interp& I) {
  EvaluatorState& ev = I.evaluator;
  ev.goal_top = ev.goal_mark[ev.depth];
  I.driver.interactive_continues = false;
}

void report_full_stack(Interp& I) {
  conprint(I, "The interactive stacks are full (%d entries); the line is abandoned.\n", STACK_CAPACITY);
  give_up_stacks(I);
}

bool push_goal(Interp& I, TermRef goal, bool constant) {
  EvaluatorState& ev = I.evaluator;
  if (ev.goal_top == STACK_CAPACITY) {
    report_full_stack(I);
    return false;
  }
  ev.goal_stack[ev.goal_top] = goal;
  ev.is_constant[ev.goal_top] = constant;
  ++ev.goal_top;
  return true;
}

// Pushes variable slot `slot`, unnamed, as the new value; var_next moves past
// it. A probe run while a goal is built may have moved var_next (asserta
// numbers its variables from var_begin again), so the goal's output slot is
// pushed by its number, not taken from var_next
// (program/interactive/probe_that_asserts).
bool push_output_slot(Interp& I, int slot) {
  Workspace& w = I.ws;
  if (slot >= VAR_AREA_SIZE) {
    conprint(I, "Var area has overflowed.\n");
    give_up_stacks(I);
    return false;
  }
  w.var_area[slot] = 0;
  w.var_next = std::max(w.var_next, slot + 1);
  return push_value(I, as_word(&w.var_area[slot]));
}

Word pop_value(Interp& I) { return I.evaluator.value_stack[--I.evaluator.depth]; }

void remove_goal(EvaluatorState& ev, int index) {
  for (int k = index; k + 1 < ev.goal_top; ++k) {
    ev.goal_stack[k] = ev.goal_stack[k + 1];
    ev.is_constant[k] = ev.is_constant[k + 1];
  }
  --ev.goal_top;
}

// A goal that mentions a variable the user wrote (output variables are unnamed).
bool has_named_variable(Interp& I, const Word* goal) {
  if (is_leaf(goal)) return false;
  for (int i = 1; goal[i]; ++i) {
    const Word* a = argument(goal, i);
    if (is_var(I.ws, a) && slot_name(a)) return true;
  }
  return false;
}


// An argument whose only goal X has all inputs known: X is solved now. Returns
// the argument to use: the ground result, or the value itself when X stays.
// An interrupt or an exhausted resource ends the probe; on an interactive
// line it abandons the line, inside a running query (makeTerm, assertEq) the
// value stays as it is.
Word probe_argument(Interp& I, int position, Word value, bool in_query) {
  EvaluatorState& ev = I.evaluator;
  Workspace& w = I.ws;
  const int d = ev.depth;
  const int x_index = ev.goal_mark[d - 1];
  const TermRef goal = ev.goal_stack[x_index];
  const int var_count = ev.var_mark[d] - w.var_begin;
  ev.goal_mark[d] = ev.goal_top;
  ev.var_mark[d] = w.var_next;
  Word argument = value;
  {
    NestedQuery probe(I);
    if (probe.solve_goal(goal, var_count)) {
      temp_reset(I);
      TermRef fixed = fixterm(I, as_term(value), w.query_env);
      if (!fixed) {
        conprint(I, "var is included\n");
        write_term(I, as_term(value), w.query_env);
        conprint(I, "\n");
      } else {
        TermRef ground = copy_ground(I, fixed);
        if (ground) {
          argument = as_word(ground);
          remove_goal(ev, x_index);
        }
      }
    } else if (!probe.abandoned()) {
      conprint(I, "I don't know the argument %d.\n", position);
    } else if (!in_query) {
      throw LineAbandoned{};
    }
  }
  --ev.depth;
  return argument;
}

// "?": shows the value on top of the stack, solving its goals first.
void answer_operator(Interp& I) {
  EvaluatorState& ev = I.evaluator;
  Workspace& w = I.ws;
  const int d = ev.depth;
  const Word value = ev.value_stack[d - 1];
  if (ev.goal_mark[d - 1] == ev.goal_top) {
    pop_value(I);
    if (is_value_variable(I, value)) {
      conprint(I, "_%d\n", var_index(w, as_term(value)) - w.var_begin);
      w.var_next = ev.var_mark[d - 1];
    } else {
      conprint(I, "%s\n", value_name(I, value));
    }
    return;
  }
  TermRef answer;
  Environment answer_env = nullptr;
  std::byte* const mark = w.heap_top;
  // An interrupt or an exhausted resource abandons the line, its storage
  // released as after an answer.
  const auto abandon = [&] {
    heap_set_top(I, mark);
    w.var_next = ev.var_mark[d - 1];
    throw LineAbandoned{};
  };
  bool solved = true;
  if (ev.is_constant[ev.goal_top - 1]) {
    answer = ev.goal_stack[--ev.goal_top];
    pop_value(I);
  } else {
    const int first = ev.goal_mark[d - 1];
    std::vector<Word> query(static_cast<std::size_t>(ev.goal_top - first) + 3);
    // Every local slot gets a cell: actions run by an earlier "?" may have
    // left goals on variables above the present var_next.
    query[0] = static_cast<Word>(VAR_AREA_SIZE - w.var_begin);
    query[1] = 0;
    for (int k = first; k < ev.goal_top; ++k)
      query[static_cast<std::size_t>(k - first + 2)] = as_word(ev.goal_stack[k]);
    query.back() = 0;
    ev.goal_top = first;
    pop_value(I);
    try {
      if (!run_to_completion(I, [&] { solved = solve(I, clause_at(query.data())); })) abandon();
    } catch (const Interrupted&) {
      clear_interrupt(I.engine);
      conprint_message(I, "interrupted.\n");
      abandon();
    }
    answer = as_term(value);
    answer_env = w.query_env;
    if (!solved) conprint(I, "I don't know.\n");
  }
  if (solved) {
    if (!run_to_completion(I, [&] { run_actions(I, answer, answer_env); })) abandon();
    if (I.actions.printed_any) conprint(I, "\n");
  }
  heap_set_top(I, mark);
  w.var_next = ev.var_mark[d - 1];
}

// An atom: a relation with clauses is applied to the stack; any other atom
// stays as a plain value.
void evaluate_atom(Interp& I, Word atom) {
  EvaluatorState& ev = I.evaluator;
  if (!push_value(I, atom)) abandon_line(I);
  if (is_predicate_builtin(I, atom)) return;
  Clause* clause = first_clause(atom);
  if (!clause) return;
  const int n = term_arity(clause->head);
  if (n == 0) {
    pop_value(I);
    conprint(I, "Relation %s has no out-arg.\n", value_name(I, atom));
  } else if (ev.depth < n) {
    pop_value(I);
    conprint(I, "Stack hasn't enough data for %s.\n", value_name(I, atom));
  } else if (!apply_and_push_output(I, n, false)) {
    abandon_line(I);
  }
}

// token ::= variable | string | number | atom
void evaluate_token(Interp& I) {
  ReaderState& r = I.reader;
  while (is_blank(*r.pos)) ++r.pos;
  const char c = *r.pos;
  if (is_upper(c) || c == '_') {
    if (!push_value(I, as_word(read_variable(I)))) abandon_line(I);
  } else if (c == '"' || is_digit(c) || (c == '-' && is_digit(r.pos[1]))) {
    TermRef constant = c == '"' ? read_string(I) : read_number(I);
    if (!push_goal(I, constant, true) || !push_output_variable(I)) abandon_line(I);
  } else {
    evaluate_atom(I, read_atom(I));
  }
}

// "#" commands: point, box, teach, taught and save.
void run_command(Interp& I) {
  ++I.reader.pos;
  const Word command = read_atom(I);
  Registry& reg = I.registry;
  if (command == as_word(reg.point_atom)) {
    point_capture(I, CaptureMode::click);
    click_step(I);
  } else if (command == as_word(reg.box_atom)) {
  } else if (command == as_word(premade_atom(I, ATOM_TEACH)) || command == as_word(premade_atom(I, ATOM_TAUGHT))) {
    const Word predicate = read_atom(I);
    if (!is_predicate_builtin(I, predicate)) {
      if (command == as_word(premade_atom(I, ATOM_TEACH))) teach(I, as_atom(predicate));
      else taught(I, as_atom(predicate));
    }
  } else if (command == as_word(premade_atom(I, ATOM_SAVE))) {
    save_definitions(I);
  } else {
    conprint(I, "Error # %s\n", value_name(I, command));
  }
}

// Moves to the next item: blanks only in logical mode, across line ends otherwise.
void skip_to_item(Interp& I) {
  if (I.driver.mode == LOGICAL_MODE) {
    while (is_blank(*I.reader.pos)) ++I.reader.pos;
  } else {
    skip_layout(I, 1);
  }
}

void run_items(Interp& I) {
  ReaderState& r = I.reader;
  EvaluatorState& ev = I.evaluator;
  const bool logical = I.driver.mode == LOGICAL_MODE;
  I.driver.click_pos.x = -1;
  skip_to_item(I);
  while (*r.pos != '.' && *r.pos != '!' && !I.driver.end_of_input) {
    bool operator_item = true;
    switch (*r.pos) {
      case '#':
        operator_item = false;
        run_command(I);
        break;
      case '\'':
        operator_item = false;
        ++r.pos;
        while (is_blank(*r.pos)) ++r.pos;
        if (!push_value(I, read_atom(I))) abandon_line(I);
        break;
      case '=':
        ++r.pos;
        if (ev.depth < 2) conprint(I, "Stack hasn't enough data for '='.\n");
        else assign_operator(I, false);
        break;
      case '?':
        ++r.pos;
        if (ev.depth < 1) conprint(I, "Stack hasn't enough data for '?'.\n");
        else answer_operator(I);
        break;
      case '^':
        ++r.pos;
        if (ev.depth < 1) conprint(I, "Stack hasn't enough data for '^'.\n");
        else retract_top(I);
        break;
      default:
        operator_item = false;
        evaluate_token(I);
        break;
    }
    if (logical) {
      if (operator_item) return;
      while (is_blank(*r.pos)) ++r.pos;
      if (*r.pos == '\n' || *r.pos == '\0') return;
    }
    I.driver.click_pos.x = -1;
    skip_to_item(I);
  }
  if (*r.pos != '.') return;
  ++r.pos;
  while (ev.depth > 0) {
    const Word value = pop_value(I);
    if (is_value_variable(I, value))
      conprint(I, "_%d ", var_index(I.ws, as_term(value)) - I.ws.var_begin);
    else
      conprint(I, "%s ", value_name(I, value));
  }
  // With the values gone their goals belong to nothing; left on the stack (a
  // logical-mode line continues it) they were taken for goals of the next
  // value, and its "?" wrote an atom as if it were a term.
  ev.goal_top = ev.goal_mark[0];
  conprint(I, "\n");
}

}  // namespace

void reset_evaluator(Interp& I) {
  EvaluatorState& ev = I.evaluator;
  ev.depth = 0;
  ev.goal_top = 0;
  ev.goal_mark[0] = 0;
  I.ws.var_next = I.ws.var_begin;
  ev.var_mark[0] = I.ws.var_begin;
}

bool push_value(Interp& I, Word v) {
  EvaluatorState& ev = I.evaluator;
  if (ev.depth == STACK_CAPACITY) {
    report_full_stack(I);
    return false;
  }
  ev.value_stack[ev.depth++] = v;
  ev.goal_mark[ev.depth] = ev.goal_top;
  ev.var_mark[ev.depth] = I.ws.var_next;
  return true;
}

bool push_constant_value(Interp& I, TermRef term) {
  return push_goal(I, term, true) && push_value(I, as_word(anon_var(I.ws)));
}

bool push_output_variable(Interp& I) { return push_output_slot(I, I.ws.var_next); }

bool apply_and_push_output(Interp& I, int k, bool in_query) {
  const int out = I.ws.var_next;
  return apply_relation(I, k, &I.ws.var_area[out], in_query) && push_output_slot(I, out);
}

bool apply_relation(Interp& I, int k, Word* out, bool in_query) {
  EvaluatorState& ev = I.evaluator;
  if (k + 2 > static_cast<int>(HEAP_REQUEST_MAX / sizeof(Word))) {
    conprint(I, "Too many arguments in one term.\n");
    return false;
  }
  // Inside a running query the heap is released after the answer, while the
  // goal stays on the stack: such goals are kept in persistent storage.
  auto words = [&](std::size_t count) {
    return in_query ? persistent_words(I, count) : heap_words(I, count);
  };
  Word* goal = words(static_cast<std::size_t>(k) + 2);
  goal[0] = pop_value(I);
  goal[k + 1] = 0;
  for (int i = k; i >= 2; --i) {
    const int d = ev.depth;
    const Word v = ev.value_stack[d - 1];
    if (!is_value_variable(I, v)) {
      Word* atom_term = words(2);
      atom_term[0] = v;
      atom_term[1] = 0;
      goal[i] = as_word(atom_term);
      pop_value(I);
      continue;
    }
    const int first = ev.goal_mark[d - 1];
    if (ev.goal_mark[d] - first != 1) {
      goal[i] = v;
      pop_value(I);
      continue;
    }
    const TermRef x = ev.goal_stack[first];
    if (ev.is_constant[first] || is_leaf(x)) {
      goal[i] = as_word(x);
      pop_value(I);
      remove_goal(ev, first);
    } else if (has_named_variable(I, x)) {
      goal[i] = v;
      pop_value(I);
    } else {
      goal[i] = probe_argument(I, i - 1, v, in_query);
    }
  }
  goal[1] = as_word(out);
  return push_goal(I, goal, false);
}

int assign_operator(Interp& I, bool as_action) {
  EvaluatorState& ev = I.evaluator;
  Workspace& w = I.ws;
  const int D = ev.depth;
  Word left = ev.value_stack[D - 2];
  const Word right = ev.value_stack[D - 1];
  auto pop_both = [&] { ev.depth -= 2; };
  // A refused assignment drops both values with every goal they own: a goal
  // left behind (the left constant of "2 4 =") would be taken for a goal of
  // the value below, whose "?" then ran it or showed it as a term.
  auto drop_both = [&] {
    ev.goal_top = ev.goal_mark[D - 2];
    pop_both();
  };

  if (ev.goal_mark[D - 2] == ev.goal_top) {
    if (left != right) {
      char text[100];
      const int length = std::snprintf(text, sizeof text, "%s = %s", value_name(I, left), value_name(I, right));
      if (length < 0 || length >= static_cast<int>(sizeof text)) {
        conprint(I, "The names are too long to show the fact that is ignored.\n");
        pop_both();
        if (!as_action) abandon_line(I);
        return 0;
      }
      conprint(I, "The fact '%s' is ignored.\n", text);
    }
    pop_both();
    return 0;
  }
  if (!is_value_variable(I, left) || ev.goal_mark[D - 2] == ev.goal_mark[D - 1]) {
    const bool right_has_goals = ev.goal_mark[D - 1] < ev.goal_top;
    if (!right_has_goals || ev.is_constant[ev.goal_mark[D - 1]]) {
      conprint(I, "'%s' is not a relation.\n", value_name(I, left));
      drop_both();
      return 0;
    }
    std::swap(ev.value_stack[D - 2], ev.value_stack[D - 1]);
    ev.goal_mark[D - 1] = ev.goal_top;
  } else if (ev.is_constant[ev.goal_mark[D - 2]]) {
    const bool right_has_goals = ev.goal_mark[D - 1] < ev.goal_top;
    if (ev.goal_top - ev.goal_mark[D - 2] == 1 || !right_has_goals || ev.is_constant[ev.goal_mark[D - 1]]) {
      conprint(I, "Constant can't be re-assigned.\n");
      drop_both();
      return 0;
    }
    std::swap(ev.value_stack[D - 2], ev.value_stack[D - 1]);
    std::swap(ev.goal_stack[ev.goal_top - 1], ev.goal_stack[ev.goal_top - 2]);
    ev.is_constant[ev.goal_top - 1] = true;
    ev.is_constant[ev.goal_top - 2] = false;
  }
  left = ev.value_stack[D - 2];

  Word* const assert_slot = &w.var_area[w.var_next];
  const Environment saved_query_env = w.query_env;
  const bool applied = push_value(I, as_word(premade_atom(I, ATOM_ASSERT))) &&
                       apply_relation(I, 2, assert_slot, as_action) && push_value(I, as_word(assert_slot));
  if (as_action) w.query_env = saved_query_env;
  if (!applied) {
    if (!as_action) abandon_line(I);
    return 0;
  }
  return make_definition(I, left, assert_slot, D, as_action);
}

Clause* first_clause(Word atom) {
  for (ClauseEntry* e = as_atom(atom)->definitions; e; e = e->next)
    if (e->kind == ENTRY_CLAUSE) return e->clause;
  return nullptr;
}

bool is_value_variable(Interp& I, Word v) { return is_var(I.ws, as_term(v)); }

const char* value_name(Interp& I, Word v) {
  if (is_value_variable(I, v)) {
    const char* name = slot_name(as_term(v));
    return name ? name : "_";
  }
  return head_name(v);
}

void command_loop(Interp& I) {
  if (I.driver.click_pos.x != -1) click_step(I);
  if (I.driver.mode == LOGICAL_MODE) {
    while (is_blank(*I.reader.pos)) ++I.reader.pos;
    if (*I.reader.pos == '\n') return;
  }
  try {
    if (run_to_completion(I, [&] { run_items(I); })) return;
    // A resource ran out: the line ends and its values go with it.
    reset_evaluator(I);
    I.driver.interactive_continues = false;
  } catch (const LineAbandoned&) {
    // The rest of the line is dropped below.
  }
  char*& pos = I.reader.pos;
  while (*pos != '\0' && *pos != '\n') ++pos;
}

void interactive_step(Interp& I) {
  DriverState& d = I.driver;
  try {
    if (d.mode == LOGICAL_MODE && d.interactive_continues) {
      I.ws.var_next = d.saved_var_next;
    } else {
      if (d.mode == LOGICAL_MODE) d.interactive_continues = true;
      reset_evaluator(I);
    }
    command_loop(I);
  } catch (const ReaderError& error) {
    if (!error.reported) syntax_error_report(I);
  }
  // Saved also after a reading error: the next line continues these stacks
  // (fuzz_regressions/reading_error_in_interactive_line).
  d.saved_var_next = I.ws.var_next;
}

}  // namespace kvl

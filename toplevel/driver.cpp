// Start-up, the top-level loop, the mode commands and the logical-mode step.
#include "toplevel/driver.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/program_end.h"
#include "core/solve.h"
#include "interactive/evaluator.h"
#include "reader/read_clause.h"
#include "reader/syntax_error.h"
#include "reader/term_writer.h"
#include "toplevel/functional.h"
#include "toplevel/interp.h"
#include "toplevel/recorded_clicks.h"

namespace kvl {

namespace {

const char* const MODE_ANNOUNCEMENTS[] = {
    " *** LOGICAL MODE ***\n", " *** FUNCTIONAL MODE ***\n", " *** INTERACTIVE MODE ***\n"};

void print_banner(Interp& I) {
  conprint(I, "         korvalen2 : logic programming language with music func. Ver. 0.6\n");
  conprint(I, "\n");
  conprint(I, "      2026  The Quenbel developers\n");
  conprint(I, "      Contact: the issue tracker of the Quenbel repository\n");
  conprint(I, "      Home page: the README of the Quenbel sources\n");
  conprint(I, "\n");
}

void skip_rest_of_line(Interp& I) {
  char*& pos = I.reader.pos;
  while (*pos != '\0' && *pos != '\n') ++pos;
}

// Appends a clause at the end of its predicate's definitions list.
void store_clause(Interp& I, Clause* clause) {
  const Word functor = clause->head[0];
  if (is_predicate_builtin(I, functor)) {
    conprint(I, "The built-in predicate %s cannot be given clauses.\n", functor_name(clause->head));
    return;
  }
  add_entry_last(I, as_atom(functor), clause, ENTRY_CLAUSE);
}

// Solves a query and prints its answer: a line per variable and "yes.", or
// "no."; the storage of solving is released afterwards.
void answer_query(Interp& I, Clause* query) {
  Workspace& w = I.ws;
  std::byte* const answer_mark = w.heap_top;
  // Actions run while solving (makeTerm, assertEq through a taught predicate)
  // reuse the variable slots from var_begin and overwrite the names there, so
  // the answer uses the names as the query was read.
  const int var_count = std::min(static_cast<int>(query->var_count), VAR_AREA_SIZE - w.var_begin);
  std::array<const char*, VAR_AREA_SIZE> names;
  for (int i = 0; i < var_count; ++i) names[i] = var_name(w, w.var_begin + i);
  clear_interrupt(I.engine);
  try {
    // A query that runs out of a resource ends with the resource's message
    // in place of its answer.
    run_to_completion(I, [&] {
      if (solve(I, query)) {
        for (int i = 0; i < var_count; ++i) {
          const int slot = w.var_begin + i;
          conprint(I, "  %s = ", names[i]);
          write_term(I, &w.var_area[slot], w.query_env);
          conprint(I, "\n");
        }
        conprint(I, "yes.\n");
      } else {
        conprint(I, "no.\n");
      }
    });
  } catch (const Interrupted&) {
    clear_interrupt(I.engine);
    conprint_message(I, "interrupted.\n");
  }
  heap_set_top(I, answer_mark);
}

// A line that the clause reader rejected is an interactive command when none
// of ",", ".", ":-" and "?-" stands outside double quotes (an unclosed quote
// ends the scan).
bool is_interactive_line(const char* line) {
  for (const char* p = line; *p && *p != '\n'; ++p) {
    if (*p == '"') {
      p = std::strchr(p + 1, '"');
      if (!p) return true;
      continue;
    }
    if (*p == ',' || *p == '.') return false;
    if ((p[0] == ':' || p[0] == '?') && p[1] == '-') return false;
  }
  return true;
}

}  // namespace

void start_up(Interp& I) {
  obtain_first_block(I);
  print_banner(I);
  reset_line(I);
  register_builtins(I);
  static const char anon_name[] = "_";
  set_var_name(I.ws, 0, anon_name);
  I.ws.nil[0] = I.ws.nil[1] = 0;
  link_view_group(I);
  I.driver.mode = LOGICAL_MODE;
  register_actions(I);
  run_top_level(I);
  use_console(I);
}

void run_top_level(Interp& I) {
  I.driver.mode = LOGICAL_MODE;
  int failed_at_line = -1;
  for (;;) {
    bool stepped = false;
    // A line that runs out of a resource where its step does not recover
    // (a click handled on the way, a hook) ends; the next line is read.
    const bool completed = run_to_completion(I, [&] {
      const int k = read_command_line(I);
      if (I.driver.end_of_input) return;
      stepped = true;
      if (k == LOGICAL_MODE) logical_step(I);
      else if (k == FUNCTIONAL_MODE) functional_step(I);
      else if (k == INTERACTIVE_MODE) interactive_step(I);
      else skip_rest_of_line(I);
    });
    if (completed && !stepped) return;
    if (!completed) {
      // Failing again before a further line could be read (memory that stays
      // refused stops the reading itself), the run cannot go on.
      if (I.reader.line_counter == failed_at_line) end_program(I, 1);
      failed_at_line = I.reader.line_counter;
      I.driver.interactive_continues = false;
      skip_rest_of_line(I);
    }
  }
}

int read_command_line(Interp& I) {
  DriverState& d = I.driver;
  ReaderState& r = I.reader;
  for (;;) {
    d.click_pos.x = -1;
    r.clause_start_line = 0;
    d.end_of_input = false;
    skip_layout(I, 0);
    if (*r.pos != '!') return d.mode;
    ++r.pos;
    const char c = *r.pos;
    if (c == '!') d.mode = d.mode < 2 ? d.mode + 2 : d.mode - 2;
    else if (c >= '0' && c <= '3') d.mode = c - '0';
    else syntax_error_report(I);
    conprint(I, "%s", MODE_ANNOUNCEMENTS[d.mode < 2 ? d.mode : 2]);
    if (d.mode == LOGICAL_MODE) d.interactive_continues = false;
    if (*r.pos != '\0') ++r.pos;
    skip_rest_of_line(I);
    if (d.mode == INTERACTIVE_MODE) return INTERACTIVE_MODE;
  }
}

void logical_step(Interp& I) {
  DriverState& d = I.driver;
  ReaderState& r = I.reader;
  if (d.click_pos.x != -1) {
    if (!d.program_loaded) {
      interactive_step(I);
    } else {
      command_loop(I);
      r.pos = r.line;
    }
    return;
  }
  // Clicks saved in front of a clause or a query run before it is read.
  if (const ClickTexts clicks = read_click_texts(r.pos);
      !clicks.places.empty() && !is_interactive_line(clicks.end)) {
    replay_clicks(I, clicks);
    return;
  }
  Atom* const saved_chain_head = I.registry.atom_chain_head;
  std::byte* const saved_top = I.ws.heap_top;
  // An interactive line resumes where the clause began, not at the line's
  // start: after an operator the rest of the line comes back as a new clause,
  // and going back to the start would repeat the operator forever
  // (fuzz_regressions/operator_then_rest).
  char* const clause_start = r.pos;
  const InputFile* const clause_source = r.current.get();
  try {
    const bool completed = run_to_completion(I, [&] {
      Clause* clause = read_clause(I);
      if (!clause) return;
      if (clause->head) store_clause(I, clause);
      else answer_query(I, clause);
    });
    if (!completed) {
      // The clause ran out of a resource while it was read or stored (a query
      // recovers in answer_query): it is dropped with the rest of its line.
      drop_atoms_since(I, saved_chain_head);
      heap_set_top(I, saved_top);
      skip_rest_of_line(I);
      return;
    }
  } catch (const ReaderError& error) {
    drop_atoms_since(I, saved_chain_head);
    heap_set_top(I, saved_top);
    if (error.reported) return;
    // A clause cut off by the end of the file is no command: the evaluator
    // would find the input ended, leave the line unread and be handed it
    // again (fuzz_regressions/unclosed_at_end_of_file).
    const bool on_start_line = r.clause_start_line == r.line_counter && r.current.get() == clause_source;
    if (on_start_line && !d.end_of_input && is_interactive_line(r.line)) {
      r.pos = clause_start;
      interactive_step(I);
    } else {
      syntax_error_report(I);
    }
    return;
  }
  d.interactive_continues = false;
}

void run_console(Interp& I) {
  reset_line(I);
  I.driver.program_loaded = true;
  for (;;) {
    use_console(I);
    run_top_level(I);
  }
}

}  // namespace kvl

// The functional-mode step and rewriting.
#include "toplevel/functional.h"

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/program_end.h"
#include "core/unify.h"
#include "reader/read_clause.h"
#include "reader/syntax_error.h"
#include "reader/term_writer.h"
#include "toplevel/interp.h"
#include "toplevel/recorded_clicks.h"

namespace kvl {

namespace {

void skip_blanks(Interp& I) {
  while (is_blank(*I.reader.pos)) ++I.reader.pos;
}

Environment reserve_cleared(Interp& I, int count) {
  const Environment env = records_at<Binding>(I.ws.heap_top);
  heap_set_top(I, bytes_at(env + count));
  clear_env(I, env, count);
  return env;
}

// Whether the arguments of (t, e), each rewritten, unify with those of the
// definition's left side under d, and both argument lists end together.
bool arguments_match(Interp& I, TermRef t, Environment e, const Word* left, Environment d) {
  int i = 1;
  for (; t[i] && left[i]; ++i) {
    auto [a, ae] = rewrite(I, argument(t, i), e);
    if (!unify(I, a, ae, argument(left, i), d)) return false;
  }
  return !t[i] && !left[i];
}

// Stores a definition at the end of its atom's list.
void store_definition(Interp& I, Atom* atom, TermRef left, TermRef right) {
  Definition* definition = alloc_records<Definition>(I, 1);
  definition->var_count = static_cast<Word>(I.ws.var_next - I.ws.var_begin);
  definition->left = left;
  definition->right = right;
  add_entry_last(I, atom, definition_record(definition), ENTRY_DEFINITION);
}

// Thrown by rewrite once a term grew too deep to match: the evaluation ends
// with that one report instead of reporting it at every later step.
struct TooDeepToRewrite {};

void evaluate_expression(Interp& I, TermRef expression) {
  Workspace& w = I.ws;
  w.global_env = reserve_cleared(I, w.var_begin);
  Environment env = reserve_cleared(I, w.var_next - w.var_begin);
  try {
    auto [t, e] = rewrite(I, expression, env);
    write_term(I, t, e);
    conprint(I, "\n");
  } catch (const TooDeepToRewrite&) {
    // The report stands for the result.
  }
}

}  // namespace

std::pair<TermRef, Environment> rewrite(Interp& I, TermRef t, Environment e) {
  Workspace& w = I.ws;
  NestingGuard guard(I);
  if (!guard.ok()) return {t, e};
  for (;;) {
    if (interrupt_pending(I.engine)) throw Interrupted{};
    if (is_var(w, t)) {
      deref(w, t, e);
      break;
    }
    const Word head = t[0];
    if (is_leaf_or_list_head(head) || is_predicate_builtin(I, head)) break;
    bool matched = false;
    for (ClauseEntry* entry = as_atom(head)->definitions; entry && !matched; entry = entry->next) {
      if (entry->kind != ENTRY_DEFINITION) continue;
      const Definition* definition = entry_definition(entry);
      std::byte* const mark = w.heap_top;
      Environment d = reserve_cleared(I, static_cast<int>(definition->var_count));
      const unsigned reports = I.engine.too_deep_reports;
      const bool matches = arguments_match(I, t, e, definition->left, d);
      if (I.engine.too_deep_reports != reports) throw TooDeepToRewrite{};
      if (matches) {
        t = definition->right;
        e = d;
        matched = true;
      } else {
        heap_set_top(I, mark);
      }
    }
    if (!matched) break;
  }
  return {t, e};
}

void functional_step(Interp& I) {
  Workspace& w = I.ws;
  ReaderState& r = I.reader;
  // Clicks saved in front of a functional line run before it is read.
  if (const ClickTexts clicks = read_click_texts(r.pos); !clicks.places.empty()) {
    replay_clicks(I, clicks);
    return;
  }
  try {
    w.var_next = w.var_begin;
    TermRef left = read_term(I);
    skip_blanks(I);
    if (*r.pos == '=') {
      const bool has_atom = !is_var(w, left) && is_atom_head(left[0]);
      if (!has_atom) {
        syntax_error_report(I);
        return;
      }
      if (is_predicate_builtin(I, left[0])) {
        conprint(I, "The built-in predicate %s cannot be given clauses.\n", functor_name(left));
        syntax_error_report(I);
        return;
      }
      ++r.pos;
      TermRef right = read_term(I);
      skip_blanks(I);
      if (*r.pos != '.') {
        syntax_error_report(I);
        return;
      }
      ++r.pos;
      store_definition(I, head_atom(left), left, right);
    } else if (*r.pos == '.') {
      ++r.pos;
      std::byte* const mark = w.heap_top;
      try {
        run_to_completion(I, [&] { evaluate_expression(I, left); });
      } catch (const Interrupted&) {
        clear_interrupt(I.engine);
        conprint_message(I, "interrupted.\n");
      }
      heap_set_top(I, mark);
    } else {
      syntax_error_report(I);
    }
  } catch (const ReaderError& error) {
    if (error.reported) return;
    ErrorReport report(I);
    conprint(I, "%s", error.message);
    syntax_error_report(I);
  }
}

}  // namespace kvl

// Translation of clause heads into "get" steps, and the matcher that runs
// them. The matcher walks the head's arguments in the order unify does and
// falls back to unify for whatever it cannot settle alone (integers meeting
// other terms, strings, arities that differ), so codes, bindings and warnings
// come out as unify's.
#include "core/head_code.h"

#include <memory>

#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Deeper head arguments are left to the general unify.
constexpr int MAX_COMPILED_DEPTH = 32;

struct Compiler {
  const Workspace& w;
  std::vector<HeadOp>& ops;
  std::vector<bool> seen;  // local variables met so far, in unify's order

  // Last arguments are followed in the loop: a head may hold a long list.
  void mark_variables(const Word* t) {
    for (;;) {
      if (is_var(w, t)) {
        const int index = var_index(w, t);
        if (index >= w.var_begin) seen[static_cast<std::size_t>(index - w.var_begin)] = true;
        return;
      }
      if (is_leaf(t) || !t[1]) return;
      int i = 1;
      for (; t[i + 1]; ++i) mark_variables(argument(t, i));
      t = argument(t, i);
    }
  }

  void add(HeadOpCode code, bool last, TermRef term, Word word = 0, int var = 0) {
    ops.push_back(HeadOp{code, last, static_cast<std::uint16_t>(var), 0, word, term});
  }

  void compile_argument(TermRef t, bool last, int depth) {
    if (is_anon(w, t)) return add(GET_VOID, last, t);
    if (is_var(w, t)) {
      const int index = var_index(w, t);
      if (index < w.var_begin) return add(GET_GENERAL, last, t);
      const auto local = static_cast<std::size_t>(index - w.var_begin);
      const bool first = !seen[local];
      seen[local] = true;
      return add(first ? GET_FIRST_VAR : GET_VAR, last, t, 0, static_cast<int>(local));
    }
    if (t[0] == INT_TAG) return add(GET_INT, last, t, t[1]);
    if (t[0] == STRING_TAG || t[0] == IMAGE_TAG || depth >= MAX_COMPILED_DEPTH) {
      mark_variables(t);
      return add(GET_GENERAL, last, t);
    }
    if (!t[1]) return add(GET_ATOM, last, t, t[0]);
    const int arity = term_arity(t);
    const std::size_t at = ops.size();
    add(GET_STRUCT, last, t, t[0], arity);
    for (int i = 1; i <= arity; ++i) compile_argument(argument(t, i), i == arity, depth + 1);
    ops[at].skip = static_cast<std::uint32_t>(ops.size() - at - 1);
  }
};

// Whether a record with an atom head or a list head has exactly n arguments.
bool has_arity(const Word* t, int n) { return has_arguments(t, n) && !t[n + 1]; }

struct Matcher {
  Interp& I;
  Workspace& w;
  Environment callee;

  // One argument pair the way unify's walk treats it: a last argument is
  // continued without counting a level of nesting.
  int general(TermRef a, Environment e, const HeadOp& op) { return unify_argument(I, a, e, op.term, callee, op.last); }

  int match_var(TermRef a, Environment e, const HeadOp& op) {
    TermRef t1 = a, t2 = op.term;
    Environment e1 = e, e2 = callee;
    Binding* cell1 = deref(w, t1, e1);
    Binding* cell2 = deref(w, t2, e2);
    if (cell1) {
      if (cell1 != cell2) bind(w, cell1, t2, e2);
      return 1;
    }
    if (cell2) {
      bind(w, cell2, t1, e1);
      return 1;
    }
    if (t1[0] == INT_TAG && t2[0] == INT_TAG) return int_value(t1) == int_value(t2);
    return general(a, e, op);
  }

  // Matches the `count` arguments of record t (under e) with the steps from
  // op. Returns the step after them, or null on failure; sets left_mark when
  // an anonymous variable of the goal's side is left unresolved.
  const HeadOp* match_arguments(const HeadOp* op, const Word* t, Environment e, int count, bool& left_mark) {
    for (int i = 1; i <= count; ++i) {
      TermRef a = argument(t, i);
      const HeadOp& step = *op;
      if (step.code == GET_VOID) {
        ++op;
        continue;
      }
      if (is_anon(w, a)) {
        left_mark = true;
        op += step.code == GET_STRUCT ? step.skip + 1 : 1;
        continue;
      }
      int r = 1;
      switch (step.code) {
        case GET_FIRST_VAR: {
          Environment ea = e;
          deref(w, a, ea);
          Binding& cell = callee[step.var];
          cell.value = a;
          cell.value_env = ea;
          break;
        }
        case GET_VAR:
          r = match_var(a, e, step);
          break;
        case GET_ATOM:
        case GET_INT: {
          TermRef t1 = a;
          Environment e1 = e;
          if (Binding* cell = deref(w, t1, e1)) {
            bind(w, cell, step.term, callee);
          } else if (step.code == GET_INT && t1[0] == INT_TAG) {
            r = int_value(t1) == int_value(step.term);
          } else if (t1[0] == INT_TAG || step.code == GET_INT) {
            r = general(a, e, step);
          } else {
            r = t1[0] == step.word && !t1[1];
          }
          break;
        }
        case GET_STRUCT: {
          TermRef t1 = a;
          Environment e1 = e;
          const int arity = step.var;
          if (Binding* cell = deref(w, t1, e1)) {
            bind(w, cell, step.term, callee);
            op += step.skip;
          } else if (t1[0] == step.word && has_arity(t1, arity)) {
            bool inner_mark = false;
            const HeadOp* next;
            if (step.last) {
              next = match_arguments(op + 1, t1, e1, arity, inner_mark);
            } else {
              NestingGuard guard(I);
              next = guard.ok() ? match_arguments(op + 1, t1, e1, arity, inner_mark) : nullptr;
            }
            if (!next) return nullptr;
            if (inner_mark) {
              if (is_var(w, a)) warn_anonymous_in_compound(I);
              else left_mark = true;
            }
            op = next;
            continue;
          } else if (t1[0] == INT_TAG || t1[0] == step.word) {
            r = general(a, e, step);
            op += step.skip;
          } else {
            return nullptr;
          }
          break;
        }
        case GET_GENERAL:
        case GET_VOID:
          r = general(a, e, step);
          break;
      }
      if (!r) return nullptr;
      if (r & 2) left_mark = true;
      ++op;
    }
    return op;
  }
};

}  // namespace

HeadCode compile_head(const Workspace& w, const Clause* clause) {
  HeadCode code;
  code.var_begin = w.var_begin;
  const Word* head = clause->head;
  if (!head || is_var(w, head) || !is_atom_head(head[0])) return code;
  Compiler compiler{w, code.ops, std::vector<bool>(static_cast<std::size_t>(VAR_AREA_SIZE), false)};
  const int arity = term_arity(head);
  for (int i = 1; i <= arity; ++i) compiler.compile_argument(argument(head, i), i == arity, 0);
  code.arity = arity;
  return code;
}

const HeadCode& entry_head_code(Interp& I, ClauseEntry* entry) {
  Workspace& w = I.ws;
  if (!entry->head_code) {
    if (w.head_codes.empty()) w.head_codes.push_back(nullptr);
    w.head_codes.push_back(std::make_unique<HeadCode>(compile_head(w, entry->clause)));
    entry->head_code = static_cast<std::uint32_t>(w.head_codes.size() - 1);
  }
  return *w.head_codes[entry->head_code];
}

int unify_head(Interp& I, const HeadCode& code, TermRef goal, Environment goal_env, TermRef head,
               Environment callee) {
  const int n = code.arity;
  if (n < 0 || code.var_begin != I.ws.var_begin || goal[0] != head[0] || (n > 0 && !goal[n]) || goal[n + 1])
    return unify(I, goal, goal_env, head, callee);
  if (n == 0) return 1;
  Matcher matcher{I, I.ws, callee};
  bool left_mark = false;
  return matcher.match_arguments(code.ops.data(), goal, goal_env, n, left_mark) != nullptr;
}

}  // namespace kvl

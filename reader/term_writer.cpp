// The term writer: write_term writes a term in use in postfix order, folding
// arithmetic on integer literals into one number; write_skeleton writes a
// stored clause's terms in the functional notation the reader accepts.
#include "reader/term_writer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/unify.h"
#include "graphics/draw_context.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// An integer that an enclosing arithmetic term holds back while its second
// operand is written. The links live in the frames of fold.
struct HeldBack {
  HeldBack* older;      // the next older link, null at the end
  std::int32_t value;   // the held-back integer
};

// A subterm too deep to write, or a cyclic one, is left out; the first such
// refusal during a write is reported.
void refuse_subterm(Interp& I) {
  if (I.writer.too_deep_reported) return;
  I.writer.too_deep_reported = true;
  report_too_deep(I);
}

// Counts one level of recursion into a subterm. Beyond MAX_NESTING the subterm
// is not entered.
class Deeper {
 public:
  explicit Deeper(Interp& I) : I_(I), entered_(I.engine.nesting < MAX_NESTING) {
    if (entered_) ++I.engine.nesting;
    else refuse_subterm(I);
  }
  ~Deeper() {
    if (entered_) --I_.engine.nesting;
  }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;
  bool entered() const { return entered_; }

 private:
  Interp& I_;
  bool entered_;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One piece of write_term's text, formatted whole: on the console, or inside a
// drawing context as one text item at the origin.
void write_piece(Interp& I, const char* format, ...) __attribute__((format(printf, 2, 3)));

void write_piece(Interp& I, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  if (I.draw.drawOwner) draw_text_piece(I, text.c_str());
  else conprint(I, "%s", text.c_str());
}

// The held-back integers, oldest first, each followed by a blank. The chain
// is reversed in place and back, so a long chain needs no further stack.
void flush_chain(Interp& I, HeldBack* chain) {
  HeldBack* oldest_first = nullptr;
  while (chain) {
    HeldBack* older = chain->older;
    chain->older = oldest_first;
    oldest_first = chain;
    chain = older;
  }
  while (oldest_first) {
    write_piece(I, "%d ", oldest_first->value);
    HeldBack* newer = oldest_first->older;
    oldest_first->older = chain;
    chain = oldest_first;
    oldest_first = newer;
  }
}

// The pending integer, if any; the flag is lowered.
void write_pending(Interp& I) {
  if (!I.writer.pending) return;
  write_piece(I, "%d", I.writer.pending_value);
  I.writer.pending = false;
}

void write_postfix(Interp& I, TermRef t, Environment e, HeldBack* chain);

// subterm ::= postfix [ pending integer ]     (write_term one level deeper)
void write_subterm(Interp& I, TermRef t, Environment e) {
  Deeper deeper(I);
  if (!deeper.entered()) {
    I.writer.pending = false;
    return;
  }
  write_postfix(I, t, e, nullptr);
  write_pending(I);
}

// operand ::= postfix     (under the chain, one level deeper)
// A refused operand still flushes the chain, so its enclosing terms stay whole.
void write_operand(Interp& I, TermRef t, Environment e, HeldBack* chain) {
  Deeper deeper(I);
  if (!deeper.entered()) {
    flush_chain(I, chain);
    I.writer.pending = false;
    return;
  }
  write_postfix(I, t, e, chain);
}

// Whether t is plus, minus, times or divide with two arguments; op tells which.
bool is_arithmetic(Interp& I, const Word* t, PremadeAtom& op) {
  if (!t[1] || !t[2] || t[3]) return false;
  for (PremadeAtom which : {ATOM_PLUS, ATOM_MINUS, ATOM_TIMES, ATOM_DIVIDE}) {
    if (t[0] == as_word(premade_atom(I, which))) {
      op = which;
      return true;
    }
  }
  return false;
}

// Combines x and y as op does, wrapping around in 32 bits. Returns false for a
// division that must not be done (by zero, or the smallest integer by -1).
bool combine(PremadeAtom op, std::int32_t x, std::int32_t y, std::int32_t& result) {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  switch (op) {
    case ATOM_PLUS:
      result = static_cast<std::int32_t>(ux + uy);
      return true;
    case ATOM_MINUS:
      result = static_cast<std::int32_t>(ux - uy);
      return true;
    case ATOM_TIMES:
      result = static_cast<std::int32_t>(ux * uy);
      return true;
    default:
      if (y == 0 || (x == INT32_MIN && y == -1)) return false;
      result = x / y;
      return true;
  }
}

// fold ::= operand operand " " op     (one pending integer when both operands are integers)
//        | digits                     (a functor named by digits counts as that integer)
// Returns true when t has been handled; the pending flag then tells whether
// its value is still to be written.
bool fold(Interp& I, TermRef t, Environment e, HeldBack* chain) {
  WriterState& W = I.writer;
  if (PremadeAtom op = ATOM_PLUS; is_arithmetic(I, t, op)) {
    write_operand(I, argument(t, 1), e, chain);
    if (W.pending) {
      HeldBack link{chain, W.pending_value};
      write_operand(I, argument(t, 2), e, &link);
      if (W.pending) {
        if (combine(op, link.value, W.pending_value, W.pending_value)) return true;
        flush_chain(I, &link);
        write_pending(I);
      }
    } else {
      write_piece(I, "%s", " ");
      write_subterm(I, argument(t, 2), e);
    }
    write_piece(I, " %s", premade_atom(I, op)->name);
    return true;
  }
  const char* name = functor_name(t);
  if (!is_digit(name[0])) return false;
  std::uint32_t value = 0;
  for (const char* p = name; *p; ++p) {
    if (!is_digit(*p)) return false;
    value = value * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  W.pending_value = static_cast<std::int32_t>(value);
  W.pending = true;
  return true;
}

// tail ::= "| _]" | "| " subterm "]" | "]" | ", " subterm tail
void write_tail(Interp& I, TermRef t, Environment e) {
  TermCycleCheck cycle;
  for (;;) {
    if (deref(I.ws, t, e)) {
      write_piece(I, "%s", "| _]");
      return;
    }
    if (cycle.came_back(t, e)) {
      refuse_subterm(I);
      write_piece(I, "%s", "]");
      return;
    }
    if (t[0] != 0) {
      write_piece(I, "%s", "| ");
      write_subterm(I, t, e);
      write_piece(I, "%s", "]");
      return;
    }
    if (!t[1]) {
      write_piece(I, "%s", "]");
      return;
    }
    write_piece(I, "%s", ", ");
    write_subterm(I, argument(t, 1), e);
    t = argument(t, 2);
  }
}

// postfix ::= "_" | '"' characters '"' | integer | "<image " position ">"
//           | "[" [ subterm tail | "]" ] | fold | { subterm " " } name
// The last argument of a compound is written by this same loop, its functor
// waiting on waiting_names, so a term deep only in last arguments needs no stack.
void write_postfix(Interp& I, TermRef t, Environment e, HeldBack* chain) {
  WriterState& W = I.writer;
  const std::size_t waiting_base = W.waiting_names.size();
  TermCycleCheck cycle;
  for (;;) {
    if (deref(I.ws, t, e)) {
      flush_chain(I, chain);
      write_piece(I, "%s", "_");
      W.pending = false;
      break;
    }
    if (t[0] == INT_TAG) {
      W.pending_value = int_value(t);
      W.pending = true;
      break;
    }
    if (t[0] == STRING_TAG) {
      flush_chain(I, chain);
      write_piece(I, "\"%s\"", string_text(t));
      W.pending = false;
      break;
    }
    if (t[0] == IMAGE_TAG) {
      flush_chain(I, chain);
      write_piece(I, "<image %d>", int_value(t));
      W.pending = false;
      break;
    }
    if (t[0] == 0) {
      flush_chain(I, chain);
      write_piece(I, "%s", "[");
      if (!t[1]) {
        write_piece(I, "%s", "]");
      } else {
        write_subterm(I, argument(t, 1), e);
        write_tail(I, argument(t, 2), e);
      }
      W.pending = false;
      break;
    }
    if (fold(I, t, e, chain)) break;
    flush_chain(I, chain);
    if (cycle.came_back(t, e)) {
      refuse_subterm(I);
      W.pending = false;
      break;
    }
    const int n = term_arity(t);
    if (n == 0) {
      write_piece(I, "%s", functor_name(t));
      W.pending = false;
      break;
    }
    for (int i = 1; i < n; ++i) {
      write_subterm(I, argument(t, i), e);
      write_piece(I, "%s", " ");
    }
    W.waiting_names.push_back(functor_name(t));
    t = argument(t, n);
    chain = nullptr;
  }
  if (W.waiting_names.size() == waiting_base) return;
  write_pending(I);
  while (W.waiting_names.size() > waiting_base) {
    write_piece(I, "%s", " ");
    write_piece(I, "%s", W.waiting_names.back());
    W.waiting_names.pop_back();
  }
}

// The local number of a variable slot: its index from var_begin.
int local_number(const Workspace& w, const Word* t) { return var_index(w, t) - w.var_begin; }

const char* slot_name(const Workspace& w, const Word* t) { return var_name(w, var_index(w, t)); }

void write_skeleton_subterm(Interp& I, TermRef t);

// skeleton_tail ::= "| " variable "]" | "| " skeleton "]" | "]" | ", " skeleton skeleton_tail
void write_skeleton_tail(Interp& I, TermRef t) {
  const Workspace& w = I.ws;
  for (;;) {
    if (is_var(w, t)) {
      if (const char* name = slot_name(w, t)) conprint(I, "| %s]", name);
      else conprint(I, "| _%d]", local_number(w, t));
      return;
    }
    if (t[0] != 0) {
      conprint(I, "%s", "| ");
      write_skeleton_subterm(I, t);
      conprint(I, "%s", "]");
      return;
    }
    if (!t[1]) {
      conprint(I, "%s", "]");
      return;
    }
    conprint(I, "%s", ", ");
    write_skeleton_subterm(I, argument(t, 1));
    t = argument(t, 2);
  }
}

// skeleton ::= variable | '"' characters '"' | "#" integer | "<image " position ">"
//            | "[" [ skeleton skeleton_tail | "]" ] | name [ "(" skeleton { ", " skeleton } ")" ]
// variable ::= name | "_" local-number
// Last arguments are written by this same loop; only their ")" wait.
void write_skeleton_from(Interp& I, TermRef t) {
  const Workspace& w = I.ws;
  std::size_t closers = 0;
  for (;;) {
    if (is_var(w, t)) {
      if (const char* name = slot_name(w, t)) conprint(I, "%s", name);
      else conprint(I, "_%d", local_number(w, t));
      break;
    }
    if (t[0] == STRING_TAG) {
      conprint(I, "\"%s\"", string_text(t));
      break;
    }
    if (t[0] == INT_TAG) {
      conprint(I, "#%d", int_value(t));
      break;
    }
    if (t[0] == IMAGE_TAG) {
      conprint(I, "<image %d>", int_value(t));
      break;
    }
    if (t[0] == 0) {
      conprint(I, "%s", "[");
      if (!t[1]) {
        conprint(I, "%s", "]");
      } else {
        write_skeleton_subterm(I, argument(t, 1));
        write_skeleton_tail(I, argument(t, 2));
      }
      break;
    }
    conprint(I, "%s", functor_name(t));
    const int n = term_arity(t);
    if (n == 0) break;
    conprint(I, "%s", "(");
    for (int i = 1; i < n; ++i) {
      write_skeleton_subterm(I, argument(t, i));
      conprint(I, "%s", ", ");
    }
    ++closers;
    t = argument(t, n);
  }
  for (; closers > 0; --closers) conprint(I, "%s", ")");
}

// A skeleton one level deeper; nothing of it is written beyond MAX_NESTING.
void write_skeleton_subterm(Interp& I, TermRef t) {
  Deeper deeper(I);
  if (deeper.entered()) write_skeleton_from(I, t);
}

}  // namespace

// term ::= postfix [ pending integer ]
void write_term(Interp& I, TermRef t, Environment e) {
  I.writer.too_deep_reported = false;
  write_postfix(I, t, e, nullptr);
  write_pending(I);
}

// skeleton ::= the functional notation of a stored clause's term
void write_skeleton(Interp& I, TermRef t) {
  I.writer.too_deep_reported = false;
  write_skeleton_from(I, t);
}

}  // namespace kvl

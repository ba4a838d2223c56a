// Integer evaluation of terms: integers, plus/minus/times/divide of evaluable
// arguments, and atoms whose names are digit strings.
#include "core/eval_int.h"

#include <limits>

#include "builtins/registry.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Matches the head's handled atom by address against the registry's premade plus, minus, times and
// divide records. It sets op and returns true on a match; otherwise it returns false and leaves op
// unset.
bool arithmetic_op(Interp& I, Word head, IntOp& op) {
  const Registry& reg = I.registry;
  const HandledAtom* atom = as_handled_atom(head);
  if (atom == &reg.premade[ATOM_PLUS]) op = IntOp::plus;
  else if (atom == &reg.premade[ATOM_MINUS]) op = IntOp::minus;
  else if (atom == &reg.premade[ATOM_TIMES]) op = IntOp::times;
  else if (atom == &reg.premade[ATOM_DIVIDE]) op = IntOp::divide;
  else return false;
  return true;
}

// An empty name fails at the first check. The value builds in unsigned 32-bit arithmetic, so
// digits beyond its range wrap modulo 2^32: "4294967297" gives 1.
bool digit_name_value(const char* name, std::int32_t& out) {
  if (*name < '0' || *name > '9') return false;
  std::uint32_t value = 0;
  for (; *name; ++name) {
    if (*name < '0' || *name > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(*name - '0');
  }
  out = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

// 32-bit two's-complement arithmetic; division by zero and the one quotient
// that does not fit (the smallest integer by -1) give no result.
bool apply_int_op(IntOp op, std::int32_t a, std::int32_t b, std::int32_t& out) {
  // The sums, differences and products are done in unsigned arithmetic so that wraparound is
  // defined. For example, INT32_MAX plus 1 gives INT32_MIN.
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case IntOp::plus: out = static_cast<std::int32_t>(ua + ub); return true;
    case IntOp::minus: out = static_cast<std::int32_t>(ua - ub); return true;
    case IntOp::times: out = static_cast<std::int32_t>(ua * ub); return true;
    case IntOp::divide:
      if (b == 0 || (a == std::numeric_limits<std::int32_t>::min() && b == -1)) return false;
      // C++ division truncates toward zero: -7 divided by 2 gives -3.
      out = a / b;
      return true;
  }
  return false;
}

bool eval_int(Interp& I, TermRef term, Environment env, std::int32_t& out) {
  Workspace& w = I.ws;
  // A variable is dereferenced in place, moving term and env to its value. A null env, or a
  // variable that is still unbound (deref returns its cell), does not evaluate.
  if (is_var(w, term)) {
    if (!env || deref(w, term, env)) return false;
  }
  const Word head = term[0];
  if (head == INT_TAG) {
    out = int_value(term);
    return true;
  }
  IntOp op;
  if (arithmetic_op(I, head, op)) {
    // Both argument slots must be present, so an operator record with fewer than two arguments
    // does not evaluate.
    if (!term[1] || !term[2]) return false;
    NestingGuard guard(I);
    // When the guard refuses another level of nesting, the term does not evaluate.
    if (!guard.ok()) return false;
    std::int32_t a, b;
    return eval_int(I, argument(term, 1), env, a) && eval_int(I, argument(term, 2), env, b) &&
           apply_int_op(op, a, b, out);
  }
  // Leaves and list heads have no name to read. Other atom heads fall through to digit parsing, so
  // the atom '42' gives 42.
  if (is_leaf_or_list_head(head)) return false;
  return digit_name_value(functor_name(term), out);
}

}  // namespace kvl

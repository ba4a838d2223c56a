// eval_int and the built-ins bplus, bminus, btimes, bdivide and bgreater.
#include "builtins/arithmetic.h"

#include <limits>

#include "builtins/registry.h"
#include "core/interp.h"
#include "core/unify.h"

namespace kvl {

namespace {

enum class Op { plus, minus, times, divide };

// 32-bit two's-complement arithmetic; division by zero and the one quotient
// that does not fit (the smallest integer by -1) give no result.
bool apply(Op op, std::int32_t a, std::int32_t b, std::int32_t& out) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case Op::plus: out = static_cast<std::int32_t>(ua + ub); return true;
    case Op::minus: out = static_cast<std::int32_t>(ua - ub); return true;
    case Op::times: out = static_cast<std::int32_t>(ua * ub); return true;
    case Op::divide:
      if (b == 0 || (a == std::numeric_limits<std::int32_t>::min() && b == -1)) return false;
      out = a / b;
      return true;
  }
  return false;
}

bool arithmetic_op(Interp& I, Word head, Op& op) {
  const Registry& reg = I.registry;
  const auto* atom = reinterpret_cast<const HandledAtom*>(head);
  if (atom == &reg.premade[ATOM_PLUS]) op = Op::plus;
  else if (atom == &reg.premade[ATOM_MINUS]) op = Op::minus;
  else if (atom == &reg.premade[ATOM_TIMES]) op = Op::times;
  else if (atom == &reg.premade[ATOM_DIVIDE]) op = Op::divide;
  else return false;
  return true;
}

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

// bplus and its siblings: R := A op B, unified with argument 1.
int arithmetic_builtin(Interp& I, TermRef goal, Environment env, Op op) {
  if (!goal[1] || !goal[2] || !goal[3]) return 0;
  std::int32_t a, b, result;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[2]), env, a)) return 0;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[3]), env, b)) return 0;
  if (!apply(op, a, b, result)) return 0;
  return unify(I, reinterpret_cast<TermRef>(goal[1]), env, make_int(I, result), nullptr);
}

}  // namespace

bool eval_int(Interp& I, TermRef term, Environment env, std::int32_t& out) {
  Workspace& w = I.ws;
  if (is_var(w, term)) {
    if (!env || deref(w, term, env)) return false;
  }
  const Word head = term[0];
  if (head == INT_TAG) {
    out = int_value(term);
    return true;
  }
  Op op;
  if (arithmetic_op(I, head, op)) {
    if (!term[1] || !term[2]) return false;
    NestingGuard guard(I);
    if (!guard.ok()) return false;
    std::int32_t a, b;
    return eval_int(I, reinterpret_cast<TermRef>(term[1]), env, a) &&
           eval_int(I, reinterpret_cast<TermRef>(term[2]), env, b) && apply(op, a, b, out);
  }
  if (head == 0 || head == STRING_TAG || head == IMAGE_TAG) return false;
  return digit_name_value(functor_name(term), out);
}

int bi_bplus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, Op::plus); }
int bi_bminus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, Op::minus); }
int bi_btimes(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, Op::times); }
int bi_bdivide(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, Op::divide); }

int bi_bgreater(Interp& I, TermRef goal, Environment env) {
  if (!goal[1] || !goal[2] || !goal[3]) return 0;
  std::int32_t a, b;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[2]), env, a)) return 0;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[3]), env, b)) return 0;
  if (b > a) return 0;
  return unify(I, reinterpret_cast<TermRef>(goal[1]), env, make_int(I, 1), nullptr);
}

}  // namespace kvl

// The built-ins bplus, bminus, btimes, bdivide and bgreater.
#include "builtins/arithmetic.h"

#include "core/eval_int.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// bplus and its siblings: R := A op B, unified with argument 1.
int arithmetic_builtin(Interp& I, TermRef goal, Environment env, IntOp op) {
  if (!goal[1] || !goal[2] || !goal[3]) return 0;
  std::int32_t a, b, result;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[2]), env, a)) return 0;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[3]), env, b)) return 0;
  if (!apply_int_op(op, a, b, result)) return 0;
  return unify(I, reinterpret_cast<TermRef>(goal[1]), env, make_int(I, result), nullptr);
}

}  // namespace

int bi_bplus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::plus); }
int bi_bminus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::minus); }
int bi_btimes(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::times); }
int bi_bdivide(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::divide); }

int bi_bgreater(Interp& I, TermRef goal, Environment env) {
  if (!goal[1] || !goal[2] || !goal[3]) return 0;
  std::int32_t a, b;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[2]), env, a)) return 0;
  if (!eval_int(I, reinterpret_cast<TermRef>(goal[3]), env, b)) return 0;
  if (b > a) return 0;
  return unify(I, reinterpret_cast<TermRef>(goal[1]), env, make_int(I, 1), nullptr);
}

}  // namespace kvl

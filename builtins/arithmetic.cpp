// The built-ins bplus, bminus, btimes, bdivide and bgreater. They are the
// busiest built-ins: each checks its arity once and evaluates its arguments in
// place, where arg_int would check the earlier arguments again after each one.
#include "builtins/arithmetic.h"

#include "core/eval_int.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// bplus and its siblings: R := A op B, unified with argument 1.
int arithmetic_builtin(Interp& I, TermRef goal, Environment env, IntOp op) {
  if (!has_arguments(goal, 3)) return 0;
  std::int32_t a, b, result;
  if (!eval_int(I, argument(goal, 2), env, a) || !eval_int(I, argument(goal, 3), env, b)) return 0;
  if (!apply_int_op(op, a, b, result)) return 0;
  return unify(I, argument(goal, 1), env, make_int(I, result), nullptr);
}

}  // namespace

int bi_bplus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::plus); }
int bi_bminus(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::minus); }
int bi_btimes(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::times); }
int bi_bdivide(Interp& I, TermRef goal, Environment env) { return arithmetic_builtin(I, goal, env, IntOp::divide); }

int bi_bgreater(Interp& I, TermRef goal, Environment env) {
  if (!has_arguments(goal, 3)) return 0;
  std::int32_t a, b;
  if (!eval_int(I, argument(goal, 2), env, a) || !eval_int(I, argument(goal, 3), env, b)) return 0;
  if (b > a) return 0;
  return unify(I, argument(goal, 1), env, make_int(I, 1), nullptr);
}

}  // namespace kvl

// Integer evaluation of terms and the arithmetic and comparison built-ins.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Evaluates (term, env) to a 32-bit integer: integers, plus/minus/times/divide
// of evaluable arguments, and atoms whose names are digit strings. False when
// the term does not evaluate (env may be null for a ground term).
bool eval_int(Interp& I, TermRef term, Environment env, std::int32_t& out);

int bi_bplus(Interp& I, TermRef goal, Environment env);
int bi_bminus(Interp& I, TermRef goal, Environment env);
int bi_btimes(Interp& I, TermRef goal, Environment env);
int bi_bdivide(Interp& I, TermRef goal, Environment env);
int bi_bgreater(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

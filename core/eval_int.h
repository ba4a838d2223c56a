// Integer evaluation of terms, shared by unification (an integer against an
// evaluable term) and the arithmetic built-ins.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace kvl {

struct Interp;

enum class IntOp { plus, minus, times, divide };

// 32-bit two's-complement arithmetic; division by zero and the one quotient
// that does not fit (the smallest integer by -1) give no result.
bool apply_int_op(IntOp op, std::int32_t a, std::int32_t b, std::int32_t& out);

// Evaluates (term, env) to a 32-bit integer: integers, plus/minus/times/divide
// of evaluable arguments, and atoms whose names are digit strings. False when
// the term does not evaluate (env may be null for a ground term).
bool eval_int(Interp& I, TermRef term, Environment env, std::int32_t& out);

}  // namespace kvl

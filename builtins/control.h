// The cut built-in.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_cut(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

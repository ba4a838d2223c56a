// Console built-ins: write, nl and read.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_write(Interp& I, TermRef goal, Environment env);
int bi_nl(Interp& I, TermRef goal, Environment env);
int bi_read(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

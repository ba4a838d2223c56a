// File built-ins: load a program file as the next input source, and take the
// next saved image from "b.out".
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_load(Interp& I, TermRef goal, Environment env);
int bi_savedimage(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

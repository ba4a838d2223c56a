// The string built-ins stringAdd, stringSub, stringChr and stringSub2.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

int bi_stringAdd(Interp& I, TermRef goal, Environment env);
int bi_stringSub(Interp& I, TermRef goal, Environment env);
int bi_stringChr(Interp& I, TermRef goal, Environment env);
int bi_stringSub2(Interp& I, TermRef goal, Environment env);

}  // namespace kvl

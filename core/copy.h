// Term copying: fresh copies that become clauses and goals, the alias
// environment that links a copy back to its source, the fixing copy of an
// answer, and the ground copy of a skeleton.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Copies (term, env) into persistent storage, each unbound variable becoming a
// fresh local slot recorded in copy_map. Null when the copy is impossible.
TermRef copy_fresh(Interp& I, TermRef term, Environment env);

// Turns (H :- B1, B2, ...) or (B1, B2, ...) into a persistent clause record;
// null for an unbound variable.
Clause* clausify(Interp& I, TermRef term, Environment env);

// Binds cells 0..n-1 of env to the variables recorded in copy_map.
void bind_aliases(Interp& I, Environment env, int n);

// Copies a query variable's value into a self-contained term (depth 100).
TermRef fixterm(Interp& I, TermRef term, Environment env);

// Duplicates a skeleton unchanged, variables included.
TermRef copy_ground(Interp& I, TermRef term);

// Builds F(A1, ..., An) from [F, A1, ..., An]; null when impossible.
TermRef list_to_term(Interp& I, TermRef list, Environment env);

}  // namespace kvl

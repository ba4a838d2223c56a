// The clause reader: a recursive-descent reader with one character of
// look-ahead at the input position, building the workspace's term records.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Limits that keep every record within one heap request.
constexpr int MAX_GOALS = 500;
constexpr int MAX_ARGS = 500;
constexpr int MAX_TERM_DEPTH = 5000;

// Reads one clause or query; null when the input ends after a declaration.
Clause* read_clause(Interp& I);
TermRef read_term(Interp& I);
TermRef read_callable(Interp& I);
Word read_atom(Interp& I);
TermRef read_variable(Interp& I);
TermRef read_number(Interp& I);
// The input position stands on the opening double quote.
TermRef read_string(Interp& I);

}  // namespace kvl

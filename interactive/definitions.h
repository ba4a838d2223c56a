// Listing, saving, teaching and retracting definitions.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

// A clause: its head, " :-" and one tab-indented goal per line, and ".".
void print_clause(Interp& I, Clause* clause);

// The "#save" command: the definitions made since the last program file ended.
void save_definitions(Interp& I);
// "#teach P" and "#taught P".
void teach(Interp& I, Atom* predicate);
void taught(Interp& I, Atom* predicate);

// Retracts the definition that the top value stands for ("^"). Returns 1 when
// a retraction was carried out.
int retract_top(Interp& I);

// Action built-ins list(P) and retract.
int bi_list(Interp& I, TermRef item, Environment env);
int bi_retract(Interp& I, TermRef item, Environment env);

}  // namespace kvl

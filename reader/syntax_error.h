// The syntax-error report: the line, a caret under the input position, and
// the rest of the line dropped.
#pragma once

namespace kvl {

struct Interp;

void syntax_error_report(Interp& I);

// Gives the report after `message` on the console and abandons the clause.
[[noreturn]] void abandon_clause(Interp& I, const char* message);

}  // namespace kvl

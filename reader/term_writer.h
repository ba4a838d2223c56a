// Writing terms back as text: write_term for terms in use (postfix, with the
// folding of integer arithmetic) and write_skeleton for stored clauses.
#pragma once

#include <cstdint>
#include <vector>

#include "core/workspace.h"

namespace kvl {

struct Interp;

struct WriterState {
  bool pending = false;        // an integer has been met but not yet written
  std::int32_t pending_value = 0;
  bool too_deep_reported = false;         // this write has reported a too deep term
  std::vector<const char*> waiting_names; // functors written after their last argument
};

// Writes (t, e), then the pending integer if any: on the console, or inside a
// drawing context as text items at its origin.
void write_term(Interp& I, TermRef t, Environment e);

// Writes a skeleton in the functional notation the reader accepts.
void write_skeleton(Interp& I, TermRef t);

}  // namespace kvl

// The action-list executor: runs each item of a list through its action
// built-in, and shows the items that no handler accepts.
#pragma once

#include "core/workspace.h"

namespace kvl {

struct Interp;

struct ActionState {
  bool printed_any = false;  // an unaccepted item was shown on the console by the last run
  Binding unbound_env[VAR_AREA_SIZE] = {};     // environment for lists run without one
  Binding unbound_globals[VAR_AREA_SIZE] = {}; // their anonymous and global variables' cells
};

void run_actions(Interp& I, TermRef list, Environment env);

}  // namespace kvl

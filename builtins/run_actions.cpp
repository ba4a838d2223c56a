// run_actions: items go to their action_table handler; strings and image
// references are placed in a drawing context; everything else is written.
#include "builtins/run_actions.h"

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/interp.h"
#include "core/unify.h"
#include "reader/term_writer.h"

namespace kvl {

namespace {

// Runs one bound item; false when no handler accepts it.
bool accept_item(Interp& I, TermRef item, Environment item_env) {
  const Word head = item[0];
  if (is_action_builtin(I, head)) {
    const BuiltinHandler handler = reinterpret_cast<const HandledAtom*>(head)->handler;
    return handler && handler(I, item, item_env);
  }
  return false;
}

}  // namespace

void run_actions(Interp& I, TermRef list, Environment env) {
  Workspace& w = I.ws;
  I.actions.printed_any = false;
  while (list) {
    TermRef current = list;
    Environment current_env = env;
    const bool list_unbound = deref(w, current, current_env) != nullptr;
    if (!list_unbound && is_nil_shape(current)) return;
    const bool is_cell = !list_unbound && current[0] == 0;
    TermRef item = is_cell ? reinterpret_cast<TermRef>(current[1]) : current;
    Environment item_env = current_env;
    const bool item_unbound = deref(w, item, item_env) != nullptr;
    if (item_unbound || !accept_item(I, item, item_env)) {
      if (I.actions.printed_any) conprint(I, "\n");
      write_term(I, item, item_env);
      I.actions.printed_any = true;
    }
    list = is_cell ? reinterpret_cast<TermRef>(current[2]) : nullptr;
    env = current_env;
  }
}

}  // namespace kvl

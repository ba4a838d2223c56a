// run_actions: items go to their action_table handler; strings and image
// references are placed in a drawing context; everything else is written.
#include "builtins/run_actions.h"

#include "builtins/registry.h"
#include "console/conprint.h"
#include "core/front_end.h"
#include "core/unify.h"
#include "reader/saved_image.h"
#include "reader/term_writer.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Runs one bound item; false when no handler accepts it. Strings and images
// are accepted only inside a drawing context, which places them at its origin.
bool accept_item(Interp& I, TermRef item, Environment item_env) {
  const Word head = item[0];
  if (is_action_builtin(I, head)) {
    const BuiltinHandler handler = as_handled_atom(head)->handler;
    return handler && handler(I, item, item_env);
  }
  if (!I.draw.drawOwner) return false;
  if (head == STRING_TAG) {
    I.session.drawing.append_text(I.draw.originX, I.draw.originY, string_text(item));
    I.front_end.drawing_changed();
    return true;
  }
  if (head == IMAGE_TAG) {
    show_image(I, I.draw.originX, I.draw.originY, item);
    return true;
  }
  return false;
}

void run_action_list(Interp& I, TermRef list, Environment env) {
  Workspace& w = I.ws;
  I.actions.printed_any = false;
  TermCycleCheck cycle;
  while (list) {
    TermRef current = list;
    Environment current_env = env;
    const bool list_unbound = deref(w, current, current_env) != nullptr;
    if (!list_unbound && is_nil_shape(current)) return;
    if (!list_unbound && cycle.came_back(current, current_env)) {
      if (I.actions.printed_any) conprint(I, "\n");
      I.actions.printed_any = false;
      report_too_deep(I);
      return;
    }
    const bool is_cell = !list_unbound && current[0] == 0;
    TermRef item = is_cell ? list_head(current) : current;
    Environment item_env = current_env;
    const bool item_unbound = deref(w, item, item_env) != nullptr;
    if (item_unbound || !accept_item(I, item, item_env)) {
      if (I.actions.printed_any) conprint(I, "\n");
      write_term(I, item, item_env);
      if (!I.draw.drawOwner) I.actions.printed_any = true;
    }
    list = is_cell ? list_tail(current) : nullptr;
    env = current_env;
  }
}

// Points the anonymous and global variables at cleared cells while a list
// without an environment runs: the engine's own global cells live on the heap
// only while a query runs, and are overwritten once it has ended.
class UnboundGlobalsScope {
 public:
  explicit UnboundGlobalsScope(Interp& I) : w_(I.ws), saved_(I.ws.global_env) {
    for (Binding& cell : I.actions.unbound_globals) cell.value = nullptr;
    w_.global_env = I.actions.unbound_globals;
  }
  ~UnboundGlobalsScope() { w_.global_env = saved_; }
  UnboundGlobalsScope(const UnboundGlobalsScope&) = delete;
  UnboundGlobalsScope& operator=(const UnboundGlobalsScope&) = delete;

 private:
  Workspace& w_;
  Environment saved_;
};

}  // namespace

void run_actions(Interp& I, TermRef list, Environment env) {
  if (env) {
    run_action_list(I, list, env);
    return;
  }
  // A stored clause run without an environment: its variables read as unbound.
  for (Binding& cell : I.actions.unbound_env) cell.value = nullptr;
  const UnboundGlobalsScope globals(I);
  run_action_list(I, list, I.actions.unbound_env);
}

}  // namespace kvl

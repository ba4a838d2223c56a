// Fetching the arguments of built-in goals through their bindings.
#include "builtins/args.h"

#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

std::pair<TermRef, Environment> arg_bound(Interp& I, TermRef goal, int k, Environment env) {
  TermRef t = argument_slot(goal, k);
  // deref advances t and env along the bindings; a nonzero result means no record was reached, and
  // the pair then carries null.
  if (!t || deref(I.ws, t, env)) return {nullptr, env};
  return {t, env};
}

const char* arg_string(Interp& I, TermRef goal, int k, Environment env) {
  const TermRef t = arg_bound(I, goal, k, env).first;
  // Only a record tagged STRING_TAG is read as text; any other bound term gives null.
  return t && t[0] == STRING_TAG ? string_text(t) : nullptr;
}

Word arg_atom(Interp& I, TermRef goal, int k, Environment env) {
  const TermRef t = arg_bound(I, goal, k, env).first;
  return t && is_atom_head(t[0]) ? t[0] : 0;
}

}  // namespace kvl

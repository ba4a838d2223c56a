// Unification with its anonymous-variable result codes, the trail, and the
// clearing of environments.
#include "core/unify.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "builtins/arithmetic.h"
#include "console/conprint.h"
#include "core/front_end.h"
#include "core/interp.h"

namespace kvl {

namespace {

constexpr const char* ANON_WARNING = "WARNING : anonymous variable is used in compound expression.\n";

constexpr unsigned char MARK_LEFT = 1;
constexpr unsigned char MARK_RIGHT = 2;
constexpr unsigned char LEFT_VIA_VAR = 4;
constexpr unsigned char RIGHT_VIA_VAR = 8;

// The marks an argument's result puts on its enclosing pair.
unsigned char marks_of(int code) {
  if (code & 2) return MARK_LEFT;
  if (code & 4) return MARK_RIGHT;
  return 0;
}

// The result of a compound pair from its marks and how each side was reached.
int resolve_marks(Interp& I, unsigned char level) {
  if (!(level & (MARK_LEFT | MARK_RIGHT))) return 1;
  int result = 0;
  if (level & MARK_LEFT) {
    if (level & LEFT_VIA_VAR) {
      conprint(I, "%s", ANON_WARNING);
      return 1;
    }
    result += 2;
  }
  if (level & MARK_RIGHT) {
    if (level & RIGHT_VIA_VAR) {
      I.front_end.trace_text(ANON_WARNING);
      return 1;
    }
    result += 4;
  }
  return result;
}

int arity(const Word* t) {
  int n = 0;
  while (t[n + 1]) ++n;
  return n;
}

bool compare_with_integer(Interp& I, std::int32_t value, TermRef t, Environment e) {
  std::int32_t other;
  return eval_int(I, t, e, other) && other == value;
}

// Restores the level stack when a unification returns.
class UnifyScope {
 public:
  explicit UnifyScope(Interp& I) : I_(I), levels_base_(I.engine.unify_levels.size()) {}
  ~UnifyScope() { I_.engine.unify_levels.resize(levels_base_); }
  UnifyScope(const UnifyScope&) = delete;
  UnifyScope& operator=(const UnifyScope&) = delete;
  std::size_t base() const { return levels_base_; }

 private:
  Interp& I_;
  std::size_t levels_base_;
};

}  // namespace

// Pairs met through the last argument are handled in a loop, their per-level
// marks kept on engine.unify_levels, so a long list does not deepen the
// machine stack; other arguments recurse, bounded by MAX_NESTING.
int unify(Interp& I, TermRef t1, Environment e1, TermRef t2, Environment e2) {
  Workspace& w = I.ws;
  NestingGuard guard(I);
  if (!guard.ok()) return 0;
  UnifyScope scope(I);
  std::vector<unsigned char>& levels = I.engine.unify_levels;
  int code;
  for (;;) {
    const bool anon1 = is_anon(w, t1);
    const bool anon2 = is_anon(w, t2);
    if (anon1 || anon2) {
      code = anon1 && anon2 ? 1 : anon1 ? 2 : 4;
      break;
    }
    const unsigned char via = (is_var(w, t1) ? LEFT_VIA_VAR : 0) | (is_var(w, t2) ? RIGHT_VIA_VAR : 0);
    if (Binding* cell1 = deref(w, t1, e1)) {
      Binding* cell2 = deref(w, t2, e2);
      if (cell2 != cell1) bind(w, cell1, t2, e2);
      code = 1;
      break;
    }
    if (Binding* cell2 = deref(w, t2, e2)) {
      bind(w, cell2, t1, e1);
      code = 1;
      break;
    }
    if (t1[0] == INT_TAG) {
      code = t2[0] == INT_TAG ? int_value(t1) == int_value(t2) : compare_with_integer(I, int_value(t1), t2, e2);
      if (!code) return 0;
      break;
    }
    if (t2[0] == INT_TAG) {
      if (!compare_with_integer(I, int_value(t2), t1, e1)) return 0;
      code = 1;
      break;
    }
    if (t1[0] != t2[0]) return 0;
    if (t1[0] == STRING_TAG) {
      if (std::strcmp(string_text(t1), string_text(t2)) != 0) return 0;
      code = 1;
      break;
    }
    if (t1[0] == IMAGE_TAG) {
      if (t1[1] != t2[1]) return 0;
      code = 1;
      break;
    }
    const int n1 = arity(t1);
    const int n2 = arity(t2);
    const int shared = n1 < n2 ? n1 : n2;
    const int walked = n1 == n2 ? shared - 1 : shared;
    unsigned char level = via;
    for (int i = 1; i <= walked; ++i) {
      const int r = unify(I, reinterpret_cast<TermRef>(t1[i]), e1, reinterpret_cast<TermRef>(t2[i]), e2);
      if (!r) return 0;
      level |= marks_of(r);
    }
    if (n1 != n2) return 0;
    if (n1 == 0) {
      code = 1;
      break;
    }
    levels.push_back(level);
    t1 = reinterpret_cast<TermRef>(t1[n1]);
    t2 = reinterpret_cast<TermRef>(t2[n1]);
  }
  while (levels.size() > scope.base()) {
    const unsigned char level = static_cast<unsigned char>(levels.back() | marks_of(code));
    levels.pop_back();
    code = resolve_marks(I, level);
  }
  return code;
}

void undo_to(Interp& I, Binding* mark) {
  Workspace& w = I.ws;
  while (w.trail_top != mark) {
    w.trail_top->value = nullptr;
    w.trail_top = w.trail_top->trail_link;
  }
}

void clear_env(Interp& I, Environment env, int n) {
  if (I.engine.trace_on) {
    char line[48];
    std::snprintf(line, sizeof line, "env clear #%d items\n", n);
    trace(I, line);
  }
  for (int i = 0; i < n; ++i) env[i].value = nullptr;
}

void report_too_deep(Interp& I) { conprint(I, "Term nested too deeply.\n"); }

NestingGuard::NestingGuard(Interp& I) : nesting_(I.engine.nesting), ok_(nesting_ < MAX_NESTING) {
  if (ok_) ++nesting_;
  else report_too_deep(I);
}

NestingGuard::~NestingGuard() {
  if (ok_) --nesting_;
}

}  // namespace kvl

// Unification with its anonymous-variable result codes, the trail, and the
// clearing of environments.
#include "core/unify.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/conprint.h"
#include "core/eval_int.h"
#include "core/front_end.h"
#include "toplevel/interp.h"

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

// The result of a compound pair whose marks are not empty.
[[gnu::noinline]] int resolve_marked(Interp& I, unsigned char level) {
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

// The result of a compound pair from its marks and how each side was reached.
inline int resolve_marks(Interp& I, unsigned char level) {
  return level & (MARK_LEFT | MARK_RIGHT) ? resolve_marked(I, level) : 1;
}

bool compare_with_integer(Interp& I, std::int32_t value, TermRef t, Environment e) {
  std::int32_t other;
  return eval_int(I, t, e, other) && other == value;
}

// Gives back the level stack's entries pushed by one unification, whichever
// way it returns.
class LevelScope {
 public:
  explicit LevelScope(EngineState& engine) : count_(engine.unify_level_count), base_(count_) {}
  ~LevelScope() { count_ = base_; }
  LevelScope(const LevelScope&) = delete;
  LevelScope& operator=(const LevelScope&) = delete;
  int base() const { return base_; }

 private:
  int& count_;
  int base_;
};

void push_level(EngineState& engine, unsigned char level) {
  std::vector<unsigned char>& levels = engine.unify_levels;
  if (engine.unify_level_count == static_cast<int>(levels.size())) levels.resize(levels.size() * 2 + 64);
  levels[static_cast<std::size_t>(engine.unify_level_count++)] = level;
}


constexpr int DESCEND = -1;

// Unifies a pair that needs no descent into arguments and returns its code.
// Otherwise returns DESCEND with (t1, e1) and (t2, e2) dereferenced to two
// records with the same head word and arguments, and `via` telling which
// sides came through a variable.
[[gnu::always_inline]] inline int unify_pair(Interp& I, TermRef& t1, Environment& e1, TermRef& t2, Environment& e2, unsigned char& via) {
  Workspace& w = I.ws;
  const bool anon1 = is_anon(w, t1);
  const bool anon2 = is_anon(w, t2);
  if (anon1 || anon2) return anon1 && anon2 ? 1 : anon1 ? 2 : 4;
  via = static_cast<unsigned char>((is_var(w, t1) ? LEFT_VIA_VAR : 0) | (is_var(w, t2) ? RIGHT_VIA_VAR : 0));
  if (Binding* cell1 = deref(w, t1, e1)) {
    Binding* cell2 = deref(w, t2, e2);
    if (cell2 == cell1) return 1;
    // Two unbound variables: one newer than the newest choice point (a
    // clause's fresh variable meeting the goal's) is bound to the other.
    // Binding the goal's variable instead would chain each level of a
    // recursion to the next, and every later use would walk the chain.
    if (cell2 && needs_no_trail(w, cell2)) {
      cell2->value = t1;
      cell2->value_env = e1;
    } else {
      bind(w, cell1, t2, e2);
    }
    return 1;
  }
  if (Binding* cell2 = deref(w, t2, e2)) {
    bind(w, cell2, t1, e1);
    return 1;
  }
  const Word head = t1[0];
  if (head == INT_TAG) {
    if (t2[0] == INT_TAG) return int_value(t1) == int_value(t2);
    return compare_with_integer(I, int_value(t1), t2, e2);
  }
  if (t2[0] == INT_TAG) return compare_with_integer(I, int_value(t2), t1, e1);
  if (head != t2[0]) return 0;
  if (head == STRING_TAG) return std::strcmp(string_text(t1), string_text(t2)) == 0;
  if (head == IMAGE_TAG) return t1[1] == t2[1];
  if (!t1[1] || !t2[1]) return !t1[1] && !t2[1];
  return DESCEND;
}

// Unifies the arguments of two records with the same head word. Pairs met
// through the last argument are handled in this loop, their marks kept on
// engine.unify_levels, so a long list does not deepen the machine stack;
// other arguments recurse, bounded by MAX_NESTING.
int unify_arguments(Interp& I, TermRef t1, Environment e1, TermRef t2, Environment e2, unsigned char via) {
  EngineState& engine = I.engine;
  LevelScope scope(engine);
  CycleCheck<TermRef, Environment, TermRef, Environment> cycle;
  int code;
  for (;;) {
    // Two cyclic terms back at a pair already being unified: the rest
    // repeats what has been matched, so the pair unifies.
    if (cycle.came_back(t1, e1, t2, e2)) {
      code = 1;
      break;
    }
    unsigned char level = via;
    int i = 1;
    while (t1[i + 1] && t2[i + 1]) {
      TermRef a = argument(t1, i);
      TermRef b = argument(t2, i);
      Environment ea = e1, eb = e2;
      unsigned char inner_via = 0;
      int r = unify_pair(I, a, ea, b, eb, inner_via);
      if (r == DESCEND) {
        NestingGuard guard(I);
        r = guard.ok() ? unify_arguments(I, a, ea, b, eb, inner_via) : 0;
      }
      if (!r) return 0;
      level |= marks_of(r);
      ++i;
    }
    if (t1[i + 1] || t2[i + 1]) return 0;
    t1 = argument(t1, i);
    t2 = argument(t2, i);
    code = unify_pair(I, t1, e1, t2, e2, via);
    if (code != DESCEND) {
      if (!code) return 0;
      code = resolve_marks(I, static_cast<unsigned char>(level | marks_of(code)));
      break;
    }
    push_level(engine, level);
  }
  const std::vector<unsigned char>& levels = engine.unify_levels;
  for (int k = engine.unify_level_count; k > scope.base(); --k)
    code = resolve_marks(I, static_cast<unsigned char>(levels[static_cast<std::size_t>(k - 1)] | marks_of(code)));
  return code;
}

}  // namespace

int unify(Interp& I, TermRef t1, Environment e1, TermRef t2, Environment e2) {
  unsigned char via = 0;
  const int code = unify_pair(I, t1, e1, t2, e2, via);
  return code == DESCEND ? unify_arguments(I, t1, e1, t2, e2, via) : code;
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

void report_too_deep(Interp& I) {
  conprint_message(I, "Term nested too deeply.\n");
  ++I.engine.too_deep_reports;
}

NestingGuard::NestingGuard(Interp& I) : nesting_(I.engine.nesting), ok_(nesting_ < MAX_NESTING) {
  if (ok_) ++nesting_;
  else report_too_deep(I);
}



}  // namespace kvl

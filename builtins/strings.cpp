// The string built-ins: concatenation, prefix removal, the byte after a
// prefix, and the search for a pattern. Strings are byte strings; "*" in a
// pattern matches exactly one byte.
#include "builtins/strings.h"

#include <cstring>
#include <string_view>

#include "builtins/args.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// stringSub2 keeps its border table and the part before the occurrence in
// fixed buffers; longer patterns and prefixes make it fail.
constexpr std::size_t BORDER_TABLE_SIZE = 50;
constexpr std::size_t PREFIX_BUFFER_SIZE = 100;

// A new heap string of the given bytes; null when it would not fit in one
// heap record, which makes the built-in fail rather than end the program.
TermRef make_string(Interp& I, std::string_view first, std::string_view second = "") {
  const std::size_t length = first.size() + second.size();
  const std::size_t words = string_record_words(length);
  if (words * sizeof(Word) > HEAP_REQUEST_MAX) return nullptr;
  Word* t = heap_words(I, words);
  t[0] = STRING_TAG;
  char* text = string_bytes(t);
  std::memcpy(text, first.data(), first.size());
  std::memcpy(text + first.size(), second.data(), second.size());
  text[length] = '\0';
  return t;
}

// Unifies argument k with a new ground term; fails when there is no term.
int unify_result(Interp& I, TermRef goal, int k, Environment env, TermRef result) {
  if (!result) return 0;
  return unify(I, argument_slot(goal, k), env, result, nullptr);
}

// The rest of s after the prefix p, or null when s does not begin with p.
// A "*" matches any byte but never the end of s.
const char* after_prefix(const char* s, const char* p) {
  for (; *p; ++p, ++s) {
    if (!*s) return nullptr;
    if (*p != *s && *p != '*') return nullptr;
  }
  return s;
}

// Where the first occurrence of p begins in s, or null when the scan finds
// none. border[x] holds x - i for the smallest i >= 1 from which p repeats
// its own beginning up to x; a mismatch after j >= 2 matched bytes resumes
// the pattern from there instead of from its start.
const char* find_pattern(const char* s, const char* p, std::size_t p_length) {
  int border[BORDER_TABLE_SIZE] = {};
  for (std::size_t i = p_length; i-- > 1;)
    for (std::size_t t = 0; p[i + t] == p[t]; ++t) border[i + t] = static_cast<int>(t);
  std::size_t at = 0, j = 0;
  for (;;) {
    if (j == p_length) return s + at - p_length;
    if (s[at] != '\0' && (p[j] == s[at] || p[j] == '*')) {
      ++at;
      ++j;
      continue;
    }
    if (s[at] == '\0') return nullptr;
    if (j < 2) {
      if (j == 0) ++at;
      j = 0;
    } else {
      const int b = border[j - 1];
      j = b != 0 ? static_cast<std::size_t>(b) + 1 : 0;
    }
  }
}

}  // namespace

int bi_stringAdd(Interp& I, TermRef goal, Environment env) {
  const char* a = arg_string(I, goal, 2, env);
  const char* b = arg_string(I, goal, 3, env);
  if (!a || !b) return 0;
  return unify_result(I, goal, 1, env, make_string(I, a, b));
}

int bi_stringSub(Interp& I, TermRef goal, Environment env) {
  const char* s = arg_string(I, goal, 2, env);
  const char* p = arg_string(I, goal, 3, env);
  if (!s || !p) return 0;
  const char* rest = after_prefix(s, p);
  if (!rest) return 0;
  return unify_result(I, goal, 1, env, make_string(I, rest));
}

int bi_stringChr(Interp& I, TermRef goal, Environment env) {
  const char* s = arg_string(I, goal, 2, env);
  const char* p = arg_string(I, goal, 3, env);
  if (!s || !p) return 0;
  const char* rest = after_prefix(s, p);
  if (!rest || !*rest) return 0;
  return unify_result(I, goal, 1, env, make_string(I, std::string_view(rest, 1)));
}

// The second result goes to argument 2, the slot that holds S itself, so the
// built-in succeeds only when the occurrence starts at the beginning of S.
int bi_stringSub2(Interp& I, TermRef goal, Environment env) {
  const char* s = arg_string(I, goal, 2, env);
  const char* p = arg_string(I, goal, 3, env);
  if (!s || !p) return 0;
  const std::size_t p_length = std::strlen(p);
  if (p_length > BORDER_TABLE_SIZE) return 0;
  const char* occurrence = find_pattern(s, p, p_length);
  if (!occurrence || static_cast<std::size_t>(occurrence - s) >= PREFIX_BUFFER_SIZE) return 0;
  if (!unify_result(I, goal, 1, env, make_string(I, std::string_view(s, static_cast<std::size_t>(occurrence - s)))))
    return 0;
  return unify_result(I, goal, 2, env, make_string(I, occurrence));
}

}  // namespace kvl

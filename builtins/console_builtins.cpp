// Console built-ins: write prints strings with backslash escapes, nl ends the
// line, read takes one line from the console line source as a string.
#include "builtins/console_builtins.h"

#include <string>

#include "builtins/args.h"
#include "console/conprint.h"
#include "core/front_end.h"
#include "core/unify.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Expands the escapes of write. "\n" and "\t" give a line end and a tab;
// "\0" d1 d2 gives the byte 8 * (d1 - 48) + (d2 - 48) when d1 is a digit and
// nothing when it is not; a backslash before anything else stands for itself.
// An escape cut off by the end of the string, or whose value is no byte from
// 1 to 255, gives nothing.
std::string expand_escapes(const char* s) {
  std::string out;
  while (*s) {
    if (s[0] != '\\') {
      out += *s++;
    } else if (s[1] == 'n') {
      out += '\n';
      s += 2;
    } else if (s[1] == 't') {
      out += '\t';
      s += 2;
    } else if (s[1] == '0') {
      if (!is_digit(s[2])) {
        s += 2;
      } else if (s[3] == '\0') {
        s += 3;
      } else {
        const int value = 8 * (s[2] - 48) + (static_cast<unsigned char>(s[3]) - 48);
        if (value >= 1 && value <= 255) out += static_cast<char>(value);
        s += 4;
      }
    } else {
      out += *s++;
    }
  }
  return out;
}

}  // namespace

// Every argument is checked before anything is printed, so a write that fails
// prints nothing.
int bi_write(Interp& I, TermRef goal, Environment env) {
  const int count = term_arity(goal);
  for (int k = 1; k <= count; ++k)
    if (!arg_string(I, goal, k, env)) return 0;
  for (int k = 1; k <= count; ++k) {
    const std::string text = expand_escapes(arg_string(I, goal, k, env));
    // One piece per line end, so each printed line becomes its own console line.
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of("\n\r\a", start);
      end = end == std::string::npos ? text.size() : end + 1;
      conprint(I, "%s", text.substr(start, end - start).c_str());
      start = end;
    }
  }
  I.front_end.repaint_now();
  return 1;
}

int bi_nl(Interp& I, TermRef, Environment) {
  conprint(I, "\n");
  return 1;
}

// The line as the console source delivers it, without its line end; NUL bytes
// become blanks as they do in the reader's line buffer. Fails at the end of input.
int bi_read(Interp& I, TermRef goal, Environment env) {
  if (!has_arguments(goal, 1)) return 0;
  std::string line;
  if (!read_console_text(I, line)) return 0;
  const TermRef t = make_string(I, line.data(), line.size());
  char* text = string_bytes(t);
  for (std::size_t i = 0; i < line.size(); ++i)
    if (text[i] == '\0') text[i] = ' ';
  return unify(I, argument(goal, 1), env, t, nullptr);
}

}  // namespace kvl

// Terms: variables, atoms, compound terms, numbers, strings and lists.
#include <cstring>
#include <string>
#include <vector>

#include "console/conprint.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "reader/read_clause.h"
#include "reader/syntax_error.h"
#include "reader/text_encoding.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// Counts the nesting of terms being read; deep nesting is refused before it
// can exhaust the machine stack.
class DepthGuard {
 public:
  // The limit is checked before the increment, so at most MAX_TERM_DEPTH (5000) terms are open at
  // once. The count lives in the reader state and each guard lowers it again when it goes.
  explicit DepthGuard(Interp& I) : depth_(I.reader.term_depth) {
    if (depth_ >= MAX_TERM_DEPTH) abandon_clause(I, "Term nested too deeply.\n");
    ++depth_;
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Width of the character at p: 2 for a double-byte character whose second byte
// is on the line, else 1.
std::size_t char_width(const char* p) {
  // A lead byte just before the line end or NUL counts as one byte, so a name scan never steps
  // past the end of the line.
  return is_cp932_lead_byte(static_cast<unsigned char>(p[0])) && p[1] != '\n' && p[1] != '\0' ? 2 : 1;
}

// '_' and '!' count as name characters although they are punctuation, so "a_b!" reads as one name.
bool is_name_char(char c) { return c != '\0' && ((!is_space(c) && !is_punct(c)) || c == '_' || c == '!'); }

// args ::= term { "," term } ")"     (the "(" has been read)
TermRef read_args(Interp& I, Word functor) {
  std::vector<TermRef> args;
  for (;;) {
    // The limit is checked before each argument is added, so a term holds at most MAX_ARGS
    // arguments.
    if (args.size() == MAX_ARGS) abandon_clause(I, "Too many arguments in one term.\n");
    args.push_back(read_term(I));
    skip_layout(I, 1);
    const char c = *I.reader.pos;
    if (c != ')' && c != ',') reader_error(I, "argread\n");
    ++I.reader.pos;
    if (c == ')') break;
  }
  // The record is the functor word, one word per argument and a closing zero, so f(a,b) takes four
  // words.
  Word* t = heap_words(I, args.size() + 2);
  t[0] = functor;
  for (std::size_t i = 0; i < args.size(); ++i) t[i + 1] = as_word(args[i]);
  t[args.size() + 1] = 0;
  return t;
}

// list_rest ::= term { "," term } [ "|" term ] "]"     (the "[" has been read)
TermRef read_list_rest(Interp& I) {
  ReaderState& r = I.reader;
  std::vector<TermRef> elements;
  TermRef tail = I.ws.nil;
  for (;;) {
    elements.push_back(read_term(I));
    skip_layout(I, 1);
    const char c = *r.pos;
    if (c == ']') {
      ++r.pos;
      break;
    }
    if (c == '|') {
      ++r.pos;
      tail = read_term(I);
      skip_layout(I, 1);
      if (*r.pos != ']') reader_error(I, "braketread\n");
      ++r.pos;
      break;
    }
    if (c != ',') reader_error(I, "braketread\n");
    ++r.pos;
  }
  // Cells are built from the last element backwards, so each cell's tail points at the part
  // already built. For [a,b|T], b's cell holds T and then a's cell holds b's cell. Each cell is
  // four words with a zero first, which the writers test to tell a list.
  for (std::size_t i = elements.size(); i-- > 0;) {
    Word* cell = heap_words(I, 4);
    cell[0] = 0;
    cell[1] = as_word(elements[i]);
    cell[2] = as_word(tail);
    cell[3] = 0;
    tail = cell;
  }
  return tail;
}

// string ::= '"' { character | escape | '""' } '"'     (on one line)
TermRef read_string_literal(Interp& I) {
  ReaderState& r = I.reader;
  std::string text;
  ++r.pos;
  for (;;) {
    const char c = r.pos[0];
    // An escape may not take the line end as one of its characters.
    if (c == '\\' && r.pos[1] == '0' && is_digit(r.pos[2]) && (r.pos[3] == '\n' || r.pos[3] == '\0')) r.pos += 3;
    else if (c == '\\' && (r.pos[1] == '\n' || r.pos[1] == '\0')) ++r.pos;
    // The escape checks above move onto the line end, so an escape that runs into the line end is
    // reported here with the caret at the line end.
    if (*r.pos == '\n' || *r.pos == '\0') {
      I.front_end.error_text("String cross over line!\n");
      syntax_error_report(I);
      reader_abandon(I);
    }
    if (c == '"') {
      // A doubled quote stands for one quote inside the string; a single quote ends it.
      if (r.pos[1] != '"') break;
      text += '"';
      r.pos += 2;
    } else if (c != '\\') {
      text += c;
      ++r.pos;
    } else {
      const char d = r.pos[1];
      if (d == 't') text += '\t';
      else if (d == 'n') text += '\n';
      else if (d == '0' && is_digit(r.pos[2])) {
        // Two digits after "\0" make one octal byte, so "\012" gives 8*1+2 = 10. This adds 2 to
        // the position and the shared step below adds 2 more.
        text += static_cast<char>((r.pos[2] - 48) * 8 + (r.pos[3] - 48));
        r.pos += 2;
      } else if (d == '0') text += '\0';
      else text += d;
      r.pos += 2;
    }
  }
  ++r.pos;
  // The length comes from strlen, so a "\0" escape ends the string there: "ab\0cd" gives "ab".
  return make_string(I, text.c_str(), std::strlen(text.c_str()));
}

}  // namespace

TermRef read_string(Interp& I) {
  // read_string_literal expects the position on the opening quote, so layout is skipped first.
  skip_layout(I, 1);
  return read_string_literal(I);
}

// term ::= variable | number | string | list | callable
TermRef read_term(Interp& I) {
  DepthGuard guard(I);
  ReaderState& r = I.reader;
  skip_layout(I, 1);
  const char c = *r.pos;
  // '!' and the quote are punctuation but start callables. '-' starts a number only when a digit
  // follows it, so "-x" reaches the error below. Any character that is not punctuation starts a
  // callable.
  if (is_upper(c) || c == '_') return read_variable(I);
  if (c == '!' || c == '\'') return read_callable(I);
  if (is_digit(c) || (c == '-' && is_digit(r.pos[1]))) return read_number(I);
  if (!is_punct(c)) return read_callable(I);
  if (c == '[') {
    ++r.pos;
    skip_layout(I, 1);
    // "[ ]" with layout inside is also the empty list.
    if (*r.pos != ']') return read_list_rest(I);
    ++r.pos;
    return I.ws.nil;
  }
  if (c == '"') return read_string(I);
  abandon_clause(I, "termlikeread\n");
}

// callable ::= atom [ blanks "(" args ]
TermRef read_callable(Interp& I) {
  const Word atom = read_atom(I);
  ReaderState& r = I.reader;
  while (is_blank(*r.pos)) ++r.pos;
  if (*r.pos == '(') {
    ++r.pos;
    return read_args(I, atom);
  }
  return make_atom_term(I, atom);
}

// atom ::= "'" { character } "'" | name
Word read_atom(Interp& I) {
  ReaderState& r = I.reader;
  skip_layout(I, 1);
  const char c = *r.pos;
  if (is_punct(c) && c != '!' && c != '\'') reader_error(I, "atomread\n");
  const char* start;
  std::size_t length;
  if (c == '\'') {
    start = r.pos + 1;
    // A quoted atom ends at the next quote, and it has no escape for a quote inside it.
    const char* close = std::strchr(start, '\'');
    if (!close) reader_error(I, "atomread\n");
    length = static_cast<std::size_t>(close - start);
    r.pos = const_cast<char*>(close) + 1;
  } else {
    start = r.pos;
    while (is_name_char(*r.pos)) r.pos += char_width(r.pos);
    length = static_cast<std::size_t>(r.pos - start);
  }
  return lookup_atom(I, std::string_view(start, length));
}

// variable ::= ( letter | digit | "_" ) { letter | digit | "_" }
TermRef read_variable(Interp& I) {
  ReaderState& r = I.reader;
  Workspace& w = I.ws;
  skip_layout(I, 1);
  const char* start = r.pos;
  while (*r.pos != '\0' && (is_alnum(*r.pos) || *r.pos == '_')) r.pos += char_width(r.pos);
  const std::size_t length = static_cast<std::size_t>(r.pos - start);
  if (length == 0) reader_error(I, "varread\n");
  const std::string_view name(start, length);
  // The search starts at slot 0, so it also finds declared global names below var_begin. A name
  // used twice in one clause gets one slot.
  for (int slot = 0; slot < w.var_next; ++slot)
    if (w.var_area[slot] && name == var_name(w, slot)) return &w.var_area[slot];
  if (w.var_next >= VAR_AREA_SIZE) exhausted(I, "Var area has overflowed.\n", nullptr, nullptr);
  set_var_name(w, w.var_next, heap_copy_string(I, start, length));
  return &w.var_area[w.var_next++];
}

// number ::= [ "-" ] digit { digit }
TermRef read_number(Interp& I) {
  ReaderState& r = I.reader;
  skip_layout(I, 1);
  const bool negative = *r.pos == '-';
  if (negative) ++r.pos;
  if (!is_digit(*r.pos)) reader_error(I, "numread\n");
  std::uint32_t value = 0;
  while (is_digit(*r.pos)) value = value * 10 + static_cast<std::uint32_t>(*r.pos++ - '0');
  if (negative) value = 0u - value;
  return make_int(I, static_cast<std::int32_t>(value));
}

}  // namespace kvl

// Term records and their accessors. A record is a head word followed by its
// arguments and a null word: an atom or compound (head: the Atom record or a
// built-in table entry), a list cell (head 0, then head and tail; the empty
// list is 0, 0), or a leaf: an integer (INT_TAG, value), a string (STRING_TAG,
// its bytes and a NUL) or an image reference (IMAGE_TAG, file position).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvl {

struct Atom;
struct Interp;

// A word is pointer-sized: term records, clauses and entries are word arrays.
using Word = std::uintptr_t;

// A term reference points either at a slot of var_area (a variable) or at the
// head word of a term record.
using TermRef = Word*;

// Head-word tags; odd values, so never the address of an atom record or null.
constexpr Word INT_TAG = 1;
constexpr Word STRING_TAG = 3;
constexpr Word IMAGE_TAG = 5;

// Integers, strings and image references: records without arguments to walk.
inline bool is_leaf(const Word* t) { return t[0] == INT_TAG || t[0] == STRING_TAG || t[0] == IMAGE_TAG; }
// Whether a head word is a tag or the 0 of a list cell or the empty list:
// the records that name no atom. Written as one chain of equalities, which
// the compiler turns into a single bit test.
inline bool is_leaf_or_list_head(Word head) {
  return head == 0 || head == INT_TAG || head == STRING_TAG || head == IMAGE_TAG;
}
// Whether a head word names an atom (an Atom record or a built-in entry).
inline bool is_atom_head(Word head) { return !is_leaf_or_list_head(head); }

// The term reference a word holds (an argument, an evaluator value).
inline TermRef as_term(Word w) { return reinterpret_cast<TermRef>(w); }
// A term reference or an atom record as the word that holds it.
inline Word as_word(const Word* t) { return reinterpret_cast<Word>(t); }
inline Word as_word(const Atom* atom) { return reinterpret_cast<Word>(atom); }
// The atom record a head word points at: only for an atom head that is no
// predicate built-in's table entry.
inline Atom* as_atom(Word head) { return reinterpret_cast<Atom*>(head); }
inline Atom* head_atom(const Word* t) { return as_atom(t[0]); }
// The name of the atom or built-in a head word points at: each of their
// records begins with its name.
inline const char* head_name(Word head) { return *reinterpret_cast<const char* const*>(head); }
inline const char* functor_name(const Word* t) { return head_name(t[0]); }

// Argument i (from 1) of a compound or list record; null past the last one.
inline TermRef argument(const Word* t, int i) { return as_term(t[i]); }
// Whether t has the arguments 1 to n (and possibly more).
inline bool has_arguments(const Word* t, int n) {
  for (int i = 1; i <= n; ++i)
    if (!t[i]) return false;
  return true;
}
// Number of arguments of a compound, atom or list record: the non-null words after its head.
inline int term_arity(const Word* t) {
  int n = 0;
  while (t[n + 1]) ++n;
  return n;
}

inline bool is_nil_shape(const Word* t) { return t[0] == 0 && t[1] == 0; }
inline bool is_list_cell(const Word* t) { return t[0] == 0 && t[1] != 0; }
// The element of a list cell and the rest of the list.
inline TermRef list_head(const Word* t) { return as_term(t[1]); }
inline TermRef list_tail(const Word* t) { return as_term(t[2]); }

inline std::int32_t int_value(const Word* t) { return static_cast<std::int32_t>(t[1]); }
inline const char* string_text(const Word* t) { return reinterpret_cast<const char*>(t + 1); }
// The bytes of a string record being filled in.
inline char* string_bytes(Word* t) { return reinterpret_cast<char*>(t + 1); }
// Words of a string record of `length` bytes: the tag, the bytes and a NUL.
inline std::size_t string_record_words(std::size_t length) { return 1 + (length + sizeof(Word)) / sizeof(Word); }

// Records made on the heap. An atom term's head is an atom head word, or the
// address of the atom record or built-in table entry it points at.
TermRef make_int(Interp& I, std::int32_t value);
TermRef make_string(Interp& I, const char* text, std::size_t length);
TermRef make_atom_term(Interp& I, Word head);
inline TermRef make_atom_term(Interp& I, const void* atom) { return make_atom_term(I, reinterpret_cast<Word>(atom)); }

}  // namespace kvl

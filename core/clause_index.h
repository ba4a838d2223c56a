// First-argument indexing of long definitions lists: a predicate with many
// clauses gets a table from the first argument's head word or integer value
// to the clauses that may match it, so a call with a bound first argument
// steps only through those. The candidates and their order are exactly those
// of a walk along the list that passes over clashing clauses.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/workspace.h"

namespace kvl {

struct Interp;

// Lists with fewer clauses than this are walked.
constexpr int INDEXED_CLAUSES_MIN = 8;

// Whether a clause head's first argument clashes at once with a goal's first
// argument key: different head words, different integer values, or arguments
// on one side only (the empty list against a list cell). unify would fail on
// them before binding or printing anything. A null key clashes with nothing.
inline bool clashes(const Workspace& w, const Word* key, const Word* head) {
  const Word* b = argument(head, 1);
  if (!key || !b || is_var(w, b)) return false;
  if (key[0] == INT_TAG || b[0] == INT_TAG) return key[0] == INT_TAG && b[0] == INT_TAG && key[1] != b[1];
  return key[0] != b[0] || ((key[0] != STRING_TAG && key[0] != IMAGE_TAG) && (key[1] == 0) != (b[1] == 0));
}

struct ClauseIndex {
  std::uint64_t version = 0;       // definitions_version when built
  std::uint64_t seen_version = 0;  // the version last met while this index was out of date
  int quiet_calls = 0;             // calls met since, the list unchanged
  bool indexed = false;            // the list was long enough to be indexed
  std::vector<ClauseEntry*> clauses;                     // the list's clauses in order
  std::unordered_map<const ClauseEntry*, int> position;  // each one's place in clauses
  std::unordered_map<Word, std::vector<int>> by_integer; // integer first arguments, by value
  std::unordered_map<Word, std::vector<int>> by_head;    // other first arguments, by head word
  std::vector<int> not_integer;          // variables and non-integers: an integer key meets them
  std::vector<int> variable_or_integer;  // variables and integers: any other key meets them
};

// The index of predicate's list, brought up to date when the list has stayed
// unchanged for a while; null for a short list or one that changed lately,
// which is walked.
const ClauseIndex* clause_index(Interp& I, Atom* predicate);

// The first entry from `from` on (itself included) that is a clause whose
// head does not clash with key (not null), or null. Entries unknown to the
// index (retracted while a call was stepping through them) are walked.
ClauseEntry* next_indexed(const Workspace& w, const ClauseIndex& index, ClauseEntry* from, const Word* key);

}  // namespace kvl

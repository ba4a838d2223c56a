// Building and reading the first-argument indexes of definitions lists.
#include "core/clause_index.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "toplevel/interp.h"

namespace kvl {

namespace {

// An out-of-date index of a long list is rebuilt once the list has stayed
// unchanged for this many calls: a program that asserts between calls keeps
// the walk, which costs it less than a rebuild each time.
constexpr int REBUILD_AFTER_CALLS = 32;

// The bucket of a record that is neither a variable nor an integer: its head
// word, and whether it has arguments, which strings and image references
// never differ in for clashes.
Word head_class(const Word* t) {
  const bool arguments = t[0] != STRING_TAG && t[0] != IMAGE_TAG && t[1] != 0;
  return (t[0] << 1) | (arguments ? 1 : 0);
}

bool has_indexed_length(const ClauseEntry* e) {
  int clauses = 0;
  for (; e; e = e->next)
    if (e->kind == ENTRY_CLAUSE && ++clauses == INDEXED_CLAUSES_MIN) return true;
  return false;
}

void build(const Workspace& w, ClauseIndex& index, ClauseEntry* first, std::uint32_t slot) {
  index = ClauseIndex{};
  index.version = w.definitions_version;
  for (ClauseEntry* e = first; e; e = e->next) e->index_slot = slot;
  index.indexed = has_indexed_length(first);
  if (!index.indexed) return;
  for (ClauseEntry* e = first; e; e = e->next) {
    if (e->kind != ENTRY_CLAUSE) continue;
    const int at = static_cast<int>(index.clauses.size());
    index.clauses.push_back(e);
    index.position.emplace(e, at);
    const Word* b = argument(e->clause->head, 1);
    if (!b || is_var(w, b)) {
      index.not_integer.push_back(at);
      index.variable_or_integer.push_back(at);
    } else if (b[0] == INT_TAG) {
      index.by_integer[b[1]].push_back(at);
      index.variable_or_integer.push_back(at);
    } else {
      index.by_head[head_class(b)].push_back(at);
      index.not_integer.push_back(at);
    }
  }
}

// The first place at or after `from` in a sorted list, or INT_MAX.
int first_from(const std::vector<int>& places, int from) {
  const auto it = std::lower_bound(places.begin(), places.end(), from);
  return it == places.end() ? INT_MAX : *it;
}

int first_from(const std::unordered_map<Word, std::vector<int>>& buckets, Word key, int from) {
  const auto it = buckets.find(key);
  return it == buckets.end() ? INT_MAX : first_from(it->second, from);
}

}  // namespace

const ClauseIndex* clause_index(Interp& I, Atom* predicate) {
  Workspace& w = I.ws;
  ClauseEntry* first = predicate->definitions;
  if (!first) return nullptr;
  std::uint32_t slot = first->index_slot;
  if (!slot) {
    // A list whose first entry is new since the list was indexed last.
    std::uint32_t& known = w.index_slots[predicate];
    if (!known) {
      if (w.clause_indexes.empty()) w.clause_indexes.emplace_back();
      w.clause_indexes.push_back(std::make_unique<ClauseIndex>());
      known = static_cast<std::uint32_t>(w.clause_indexes.size() - 1);
    }
    slot = known;
    first->index_slot = slot;
  }
  ClauseIndex& index = *w.clause_indexes[slot];
  if (index.version != w.definitions_version) {
    if (index.indexed) {
      if (index.seen_version != w.definitions_version) {
        index.seen_version = w.definitions_version;
        index.quiet_calls = 0;
        return nullptr;
      }
      if (++index.quiet_calls < REBUILD_AFTER_CALLS) return nullptr;
    }
    build(w, index, first, slot);
  }
  return index.indexed ? &index : nullptr;
}

ClauseEntry* next_indexed(const Workspace& w, const ClauseIndex& index, ClauseEntry* from, const Word* key) {
  ClauseEntry* e = from;
  auto known = index.position.end();
  for (; e; e = e->next) {
    known = index.position.find(e);
    if (known != index.position.end()) break;
    if (e->kind == ENTRY_CLAUSE && !clashes(w, key, e->clause->head)) return e;
  }
  if (!e) return nullptr;
  const int at = known->second;
  const int next = key[0] == INT_TAG
                       ? std::min(first_from(index.by_integer, key[1], at), first_from(index.not_integer, at))
                       : std::min(first_from(index.by_head, head_class(key), at), first_from(index.variable_or_integer, at));
  return next == INT_MAX ? nullptr : index.clauses[static_cast<std::size_t>(next)];
}

}  // namespace kvl

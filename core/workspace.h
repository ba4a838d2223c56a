// The workspace: the heap (bump-allocated blocks released in bulk), persistent
// records, the temporary area, the variable area, and the record layouts of
// bindings, clauses and definitions lists that every subsystem shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/term.h"

namespace kvl {

struct Interp;
struct ClauseIndex;

constexpr int VAR_AREA_SIZE = 128;
constexpr std::size_t TMPHSIZE = 100000;

// The largest single heap request. A block switch happens whenever less than
// this much room is left, so every request lies inside one block. It holds a
// full environment (VAR_AREA_SIZE bindings) with its frame, and the largest
// record the reader builds.
constexpr std::size_t HEAP_REQUEST_MAX = 4096;

// Sizes of the heap; tests shrink them to reach block edges and overflow.
struct HeapLimits {
  std::size_t block_size = 1'000'000;
  int block_count = 1000;
};

struct Binding;
using Environment = Binding*;

// A binding cell; an environment is a contiguous array of them.
struct Binding {
  TermRef value;            // null while unbound
  Environment value_env;    // environment in which value's variables are read
  Binding* trail_link;      // the cell bound just before this one
};

struct ClauseEntry;

// Atom record as the reader makes it. Records with a handler (pre-made atoms
// and action_table) extend it; see builtins/registry.h.
struct Atom {
  const char* name;         // NUL-terminated, compared byte by byte
  Atom* link;               // next older atom of the atom_chain
  ClauseEntry* definitions; // first entry of the predicate's list, or null
};

// Clause record: variable count, head (null for a query), body goals, null.
struct Clause {
  Word var_count;
  TermRef head;
  TermRef* goal_slots() { return reinterpret_cast<TermRef*>(&head + 1); }
};

// The clause record laid over an array of words (count, head, goals, null).
inline Clause* clause_at(Word* words) { return reinterpret_cast<Clause*>(words); }

// Functional-mode definition record: variable count, left side, right side.
struct Definition {
  Word var_count;
  TermRef left;
  TermRef right;
};

// What a definitions-list entry holds: the engine passes over definitions and
// markers, rewriting over clauses and markers.
enum EntryKind : std::uint32_t { ENTRY_CLAUSE, ENTRY_DEFINITION, ENTRY_TEACH_MARKER };

// One entry of a predicate's definitions list; clause is null for a teach marker.
struct ClauseEntry {
  ClauseEntry* next;        // following entry of the same atom
  Clause* clause;           // the clause (or Definition record), null = teach marker
  ClauseEntry* link;        // next older entry of the entry_log
  EntryKind kind;           // what clause points at
  std::uint32_t index_slot; // the list's place in clause_indexes when it was indexed; 0 before
};

// An ENTRY_DEFINITION entry keeps its Definition record in the clause field.
inline Clause* definition_record(Definition* definition) { return reinterpret_cast<Clause*>(definition); }
inline const Definition* entry_definition(const ClauseEntry* entry) {
  return reinterpret_cast<const Definition*>(entry->clause);
}

struct CopyMapEntry {
  TermRef var;              // an unbound variable of the source term
  Environment env;          // the environment it is unbound in
};

using Allocator = std::byte* (*)(Interp& I, std::size_t n);

// Storage seen as records of type T (environments, entries, atoms, words),
// and a record's address as storage again: the heap top, marks and block ends
// are byte addresses.
template <typename T>
T* records_at(std::byte* storage) {
  return reinterpret_cast<T*>(storage);
}
template <typename T>
std::byte* bytes_at(T* record) {
  return reinterpret_cast<std::byte*>(record);
}

// An address as an integer, for range tests between storage of different
// origins, which comparing the pointers themselves does not order.
inline std::uintptr_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct Workspace {
  HeapLimits limits;
  std::vector<std::byte*> heap_blocks;   // block start addresses, null until obtained
  std::byte* heap_top = nullptr;         // next free byte
  std::byte* heap_block_end = nullptr;   // end of the block holding heap_top
  std::size_t heap_margin = 2 * HEAP_REQUEST_MAX; // room heap_set_top keeps free
  std::byte* heap_floor = nullptr;       // heap_set_top goes no lower; null for none

  std::vector<std::unique_ptr<std::byte[]>> persistent; // never freed while running

  std::unique_ptr<std::byte[]> temp_area;  // TMPHSIZE bytes
  std::size_t temp_pos = 0;                // next free byte of temp_area

  Word var_area[VAR_AREA_SIZE] = {};     // slot content: the variable's print name
  int var_begin = 1;                     // first clause-local slot
  int var_next = 1;                      // next free slot while reading or copying

  Word nil[2] = {};                      // the shared empty list record

  Environment global_env = nullptr;      // cells of anon_var and the global slots
  Environment query_env = nullptr;       // environment of the query being solved
  Binding* trail_top = nullptr;          // most recently bound cell
  Binding* untrailed_from = nullptr;     // cells in [untrailed_from, untrailed_to) are newer than
  Binding* untrailed_to = nullptr;       // the newest choice point: their bindings need no trail

  CopyMapEntry copy_map[VAR_AREA_SIZE] = {}; // which variable fresh local slot k stands for
  Allocator fix_alloc;                   // records of fixterm: temp_alloc unless a caller swaps it
  int teach_marker_count = 0;            // teach markers in all lists; 0 skips the scan

  std::unordered_map<const Atom*, ClauseEntry*> list_ends; // last entry of lists appended to lately
  ClauseEntry* entry_log = nullptr;      // every entry ever made, newest first
  ClauseEntry* entry_log_mark = nullptr; // entry_log head when a program file last ended
  std::uint64_t definitions_version = 1; // counts changes to any definitions list
  std::vector<std::unique_ptr<ClauseIndex>> clause_indexes; // first-argument indexes; slot 0 unused
  std::unordered_map<const Atom*, std::uint32_t> index_slots; // each indexed predicate's slot

  explicit Workspace(HeapLimits heap_limits);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
};

// Heap. heap_alloc returns word-aligned storage of n bytes (n <= HEAP_REQUEST_MAX).
void obtain_first_block(Interp& I);
std::byte* heap_alloc(Interp& I, std::size_t n);
void heap_set_top(Interp& I, std::byte* a);
// Gives the heap back down to a top that was current before, with the block
// end it had then, unless the floor has risen above it since. Never takes a
// new block, so it cannot fail (a scope's destructor uses it).
void heap_restore_top(Interp& I, std::byte* top, std::byte* block_end);
void newarray(Interp& I, const char* caption);
Word* heap_words(Interp& I, std::size_t count);
// `count` records of type T in storage from `alloc`.
template <typename T>
T* alloc_records(Interp& I, std::size_t count, Allocator alloc = heap_alloc) {
  return records_at<T>(alloc(I, count * sizeof(T)));
}
char* heap_copy_string(Interp& I, const char* text, std::size_t length);

std::byte* persistent_alloc(Interp& I, std::size_t n);
inline Word* persistent_words(Interp& I, std::size_t count) { return alloc_records<Word>(I, count, persistent_alloc); }
std::byte* temp_alloc(Interp& I, std::size_t n);
void temp_reset(Interp& I);

// Appends an entry for record at the end of atom's definitions list and makes
// it the entry_log head.
void add_entry_last(Interp& I, Atom* atom, Clause* record, EntryKind kind);

// Forgets the remembered list ends: called by whatever relinks entries other
// than by appending (retraction, #save, #teach, #taught).
// It also puts every first-argument index out of date.
inline void forget_list_ends(Workspace& w) {
  w.list_ends.clear();
  ++w.definitions_version;
}

// Puts an entry for record at the front of atom's definitions list and makes
// it the entry_log head; the entry is made with `alloc`.
void add_entry_first(Interp& I, Atom* atom, Clause* record, Allocator alloc);

// Variables.
inline TermRef anon_var(Workspace& w) { return &w.var_area[0]; }
inline bool is_var(const Workspace& w, const Word* t) {
  return address_of(t) - address_of(w.var_area) < VAR_AREA_SIZE * sizeof(Word);
}
inline int var_index(const Workspace& w, const Word* t) { return static_cast<int>(t - w.var_area); }
inline bool is_anon(const Workspace& w, const Word* t) { return t == w.var_area; }
// A variable slot holds the variable's print name; null for the evaluator's
// unnamed output variables.
inline const char* slot_name(const Word* var) { return reinterpret_cast<const char*>(*var); }
inline const char* var_name(const Workspace& w, int slot) { return slot_name(&w.var_area[slot]); }
inline void set_var_name(Workspace& w, int slot, const char* name) { w.var_area[slot] = reinterpret_cast<Word>(name); }

}  // namespace kvl

// The heap with its blocks, persistent records, the temporary area, and the
// construction of small term records.
#include "core/workspace.h"

#include <cstring>
#include <functional>
#include <new>

#include "core/clause_index.h"
#include "core/front_end.h"
#include "core/program_end.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

constexpr std::size_t WORD_SIZE = sizeof(Word);

// Rounds n up to a whole number of words: with 8-byte words, 13 becomes 16 and 16 stays 16.
std::size_t round_to_words(std::size_t n) { return (n + WORD_SIZE - 1) / WORD_SIZE * WORD_SIZE; }

std::byte* allocate_block(std::size_t size) {
  // Blocks are 16-byte aligned and allocated without throwing, so a failed allocation gives null,
  // which every caller checks.
  return static_cast<std::byte*>(::operator new(size, std::align_val_t{16}, std::nothrow));
}

bool within(const std::byte* start, const std::byte* a, const std::byte* end) {
  // std::less_equal gives a total order over all pointers, so testing an address against a block
  // it may not belong to is well defined; both ends count as inside.
  return std::less_equal<const std::byte*>()(start, a) && std::less_equal<const std::byte*>()(a, end);
}

}  // namespace

Workspace::Workspace(HeapLimits heap_limits)
    : limits(heap_limits),
      heap_blocks(static_cast<std::size_t>(heap_limits.block_count), nullptr),
      temp_area(new std::byte[TMPHSIZE]),
      fix_alloc(temp_alloc) {}

Workspace::~Workspace() {
  for (std::byte* block : heap_blocks)
    if (block) ::operator delete(block, std::align_val_t{16});
}

void obtain_first_block(Interp& I) {
  Workspace& w = I.ws;
  // A first block allocated earlier is reused, so later calls only rewind heap_top to its start.
  if (!w.heap_blocks[0]) w.heap_blocks[0] = allocate_block(w.limits.block_size);
  if (!w.heap_blocks[0]) {
    I.front_end.message_box("\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
                            "MEMORY");
    end_program(I, 1);
  }
  w.heap_top = w.heap_blocks[0];
  w.heap_block_end = w.heap_blocks[0] + w.limits.block_size;
}

void newarray(Interp& I, const char* caption) {
  Workspace& w = I.ws;
  std::size_t index = 0;
  while (w.heap_blocks[index] + w.limits.block_size != w.heap_block_end) ++index;
  const std::size_t next = index + 1;
  if (next >= w.heap_blocks.size())
    exhausted(I, "Heap area overflow! Widen it!\n", "Heap area overflow", caption);
  // Blocks stay in heap_blocks once allocated and are reused when the heap moves into them again;
  // the rest of the block being left is not used.
  if (!w.heap_blocks[next]) w.heap_blocks[next] = allocate_block(w.limits.block_size);
  if (!w.heap_blocks[next]) exhausted(I, nullptr, "Memory allocation error", "Read(newarray())");
  w.heap_top = w.heap_blocks[next];
  w.heap_block_end = w.heap_top + w.limits.block_size;
}

std::byte* heap_alloc(Interp& I, std::size_t n) {
  Workspace& w = I.ws;
  if (n > HEAP_REQUEST_MAX) exhausted(I, "Heap request too large for one record.\n", nullptr, nullptr);
  std::byte* region = w.heap_top;
  w.heap_top += round_to_words(n);
  // The check comes after the bump: once fewer than HEAP_REQUEST_MAX bytes remain, the heap moves
  // to the next block. The next request up to that size therefore always fits, and the region
  // returned here stays in the old block.
  if (w.heap_block_end - w.heap_top < static_cast<std::ptrdiff_t>(HEAP_REQUEST_MAX)) newarray(I, "Read");
  return region;
}

namespace {

// The index of the heap block holding a, or -1.
int heap_block_index(const Workspace& w, const std::byte* a) {
  for (std::size_t i = 0; i < w.heap_blocks.size(); ++i)
    if (w.heap_blocks[i] && within(w.heap_blocks[i], a, w.heap_blocks[i] + w.limits.block_size)) return static_cast<int>(i);
  return -1;
}

// Whether a lies below the heap floor: in an older block, or lower in its block.
bool below_floor(const Workspace& w, const std::byte* a) {
  const int block = heap_block_index(w, a);
  const int floor_block = heap_block_index(w, w.heap_floor);
  // Block indices order the heap, so any address in a lower-indexed block lies below the floor. An
  // address in no block gets index -1 and counts as below a floor that lies in a block.
  return block < floor_block || (block == floor_block && a < w.heap_floor);
}

}  // namespace

void heap_restore_top(Interp& I, std::byte* top, std::byte* block_end) {
  Workspace& w = I.ws;
  // A top below the floor is ignored, and heap_top and the block end stay as they were.
  if (w.heap_floor && below_floor(w, top)) return;
  w.heap_top = top;
  w.heap_block_end = block_end;
}

void heap_set_top(Interp& I, std::byte* a) {
  Workspace& w = I.ws;
  // Unlike heap_restore_top, a top below the floor is raised to the floor.
  if (w.heap_floor && below_floor(w, a)) a = w.heap_floor;
  std::byte* block_end = w.heap_block_end;
  if (!within(block_end - w.limits.block_size, a, block_end)) {
    block_end = nullptr;
    for (std::byte* block : w.heap_blocks) {
      if (block && within(block, a, block + w.limits.block_size)) {
        block_end = block + w.limits.block_size;
        break;
      }
    }
    // An address in no block leaves the heap top unchanged.
    if (!block_end) return;
  }
  w.heap_top = a;
  w.heap_block_end = block_end;
  // Moves to the next block when less than heap_margin is left above the new top.
  if (block_end - a < static_cast<std::ptrdiff_t>(w.heap_margin)) newarray(I, "px");
}

Word* heap_words(Interp& I, std::size_t count) { return alloc_records<Word>(I, count); }

char* heap_copy_string(Interp& I, const char* text, std::size_t length) {
  char* copy = alloc_records<char>(I, length + 1);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

std::byte* persistent_alloc(Interp& I, std::size_t n) {
  // A zero-byte request still allocates one byte, so each call gets its own region; persistent
  // keeps ownership of it.
  auto* region = new (std::nothrow) std::byte[n == 0 ? 1 : n];
  if (!region) exhausted(I, nullptr, "Memory allocation error", "Va2v");
  I.ws.persistent.emplace_back(region);
  return region;
}

std::byte* temp_alloc(Interp& I, std::size_t n) {
  Workspace& w = I.ws;
  std::byte* region = w.temp_area.get() + w.temp_pos;
  // The first test keeps a huge n from wrapping in round_to_words; the second refuses a region
  // that would reach the area's end.
  if (n >= TMPHSIZE || w.temp_pos + round_to_words(n) >= TMPHSIZE)
    exhausted(I, "TMPHSIZE OVERFLOW\n", nullptr, nullptr);
  w.temp_pos += round_to_words(n);
  return region;
}

// Every region handed out since the last reset becomes free for reuse at once.
void temp_reset(Interp& I) { I.ws.temp_pos = 0; }

void add_entry_last(Interp& I, Atom* atom, Clause* record, EntryKind kind) {
  ClauseEntry* entry = alloc_records<ClauseEntry>(I, 1);
  entry->next = nullptr;
  entry->clause = record;
  // entry_log links every entry made, newest first, and definitions_version changes on each
  // addition.
  entry->link = I.ws.entry_log;
  entry->kind = kind;
  entry->index_slot = 0;
  I.ws.entry_log = entry;
  ++I.ws.definitions_version;
  // Loading a program appends clause after clause to the same lists: their
  // ends are remembered so that storing does not walk each list again.
  ClauseEntry*& last = I.ws.list_ends[atom];
  // The remembered end is used only while nothing follows it; otherwise the walk starts at the
  // list head and goes on to the real end.
  ClauseEntry** end = last && !last->next ? &last->next : &atom->definitions;
  while (*end) end = &(*end)->next;
  *end = entry;
  last = entry;
}

void add_entry_first(Interp& I, Atom* atom, Clause* record, Allocator alloc) {
  ClauseEntry* entry = alloc_records<ClauseEntry>(I, 1, alloc);
  entry->next = atom->definitions;
  entry->clause = record;
  entry->link = I.ws.entry_log;
  entry->kind = ENTRY_CLAUSE;
  entry->index_slot = 0;
  I.ws.entry_log = entry;
  ++I.ws.definitions_version;
  // On an empty list the new entry is also the list's end, so a later add_entry_last appends after
  // it.
  if (!atom->definitions) I.ws.list_ends[atom] = entry;
  atom->definitions = entry;
}

TermRef make_int(Interp& I, std::int32_t value) {
  Word* t = heap_words(I, 2);
  t[0] = INT_TAG;
  // The value goes through uint32_t, so its 32 bits are kept zero-extended and int_value reads
  // them back: -1 is stored as 0xFFFFFFFF and read as -1.
  t[1] = static_cast<Word>(static_cast<std::uint32_t>(value));
  return t;
}

TermRef make_string(Interp& I, const char* text, std::size_t length) {
  // With 8-byte words, length 5 gives 1 + 13 / 8 = 2 words: the tag, then one word holding the 5
  // bytes and the NUL.
  Word* t = heap_words(I, string_record_words(length));
  t[0] = STRING_TAG;
  std::memcpy(string_bytes(t), text, length);
  string_bytes(t)[length] = '\0';
  return t;
}

TermRef make_atom_term(Interp& I, Word head) {
  Word* t = heap_words(I, 2);
  t[0] = head;
  // The null word ends the record with no arguments, so term_arity gives 0.
  t[1] = 0;
  return t;
}

}  // namespace kvl

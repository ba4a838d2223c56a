// Filling the built-in tables at start-up, linking the atom chain, and looking
// names up.
#include "builtins/registry.h"

#include <cstring>
#include <functional>

#include "builtins/arithmetic.h"
#include "builtins/console_builtins.h"
#include "builtins/control.h"
#include "builtins/file_builtins.h"
#include "builtins/graphics_builtins.h"
#include "builtins/music_builtins.h"
#include "builtins/outline.h"
#include "builtins/strings.h"
#include "builtins/term_builtins.h"
#include "core/copy.h"
#include "core/nested_query.h"
#include "interactive/definitions.h"
#include "toplevel/driver.h"
#include "toplevel/interp.h"
#include "toplevel/system_queries.h"

namespace kvl {

namespace {

constexpr BuiltinEntry PREDICATES[] = {
    {"!", bi_cut},
    {"startO", bi_startO},
    {"joinO", bi_joinO},
    {"shiftO", bi_shiftO},
    {"appendO", bi_appendO},
    {"bottomO", bi_bottomO},
    {"stringSub", bi_stringSub},
    {"write", bi_write},
    {"nl", bi_nl},
    {"read", bi_read},
    {"getp", bi_getp},
    {"asserta", bi_asserta},
    {"=..", bi_univ},
    {"bplus", bi_bplus},
    {"bminus", bi_bminus},
    {"btimes", bi_btimes},
    {"bdivide", bi_bdivide},
    {"stringSub2", bi_stringSub2},
    {"stringAdd", bi_stringAdd},
    {"stringChr", bi_stringChr},
    {"load", bi_load},
    {"savedimage", bi_savedimage},
    {"bgreater", bi_bgreater},
};

// One name and handler pair, which register_actions copies into an action_table record.
struct ActionEntry {
  const char* name;
  BuiltinHandler handler;
};

// register_actions takes point_atom from slot 0 and box_atom from slot 2, so "point" and "box"
// must keep those places.
constexpr ActionEntry ACTIONS[] = {
    {"point", bi_point},
    {"list", bi_list},
    {"box", bi_box},
    {"draw", bi_draw},
    {"move", bi_move},
    {"makeTerm", bi_makeTerm},
    {"assertEq", bi_assertEq},
    {"addTerm", bi_addTerm},
    {"addVar", bi_addVar},
    {"korvalen", bi_korvalen},
    {"retract", bi_retract},
    {"region", bi_region},
    {"addBuf", bi_addBuf},
    {"toon", bi_toon},
    {"scrollToPosition", bi_scrollToPosition},
    {"shibunonpu", bi_shibunonpu},
    {"hachibunonpu", bi_hachibunonpu},
    {"shibunkyufu", bi_shibunkyufu},
    {"nibunonpu", bi_nibunonpu},
    {"sharp", bi_sharp},
    {"flat", bi_flat},
    {"hachibunkyufu", bi_hachibunkyufu},
    {"zenonpu", bi_zenonpu},
    {"tie", bi_tie},
};

// Indexed by PremadeAtom, so the names must follow the enum's order exactly.
constexpr const char* PREMADE_NAMES[PREMADE_ATOM_COUNT] = {
    ",", ":-", "call",
    "$assert", "next", "next2", "nextlabel", "at", "teach", "taught",
    "str", "interval", "save", "plus", "minus", "times", "divide",
};

// Links `record` in front of the chain.
void push_on_chain(Registry& reg, Atom* record) {
  // The record becomes the new chain head. atom_index keys on a view of record->name, so that
  // name's storage must outlive the index entry; drop_atoms_since erases entries before their
  // storage goes.
  record->link = reg.atom_chain_head;
  reg.atom_chain_head = record;
  reg.atom_index[record->name] = record;
}

// std::less and std::less_equal give a total order on pointers, which plain < does not guarantee
// for a pointer outside the array; the range checked is [table, table + N).
template <typename T, std::size_t N>
bool points_into(const T (&table)[N], Word head) {
  const auto* p = reinterpret_cast<const T*>(head);
  return std::less_equal<const T*>()(table, p) && std::less<const T*>()(p, table + N);
}

}  // namespace

// Both counts must change with their tables and stay within the 128 slots of each table.
static_assert(std::size(PREDICATES) == 23);
static_assert(std::size(ACTIONS) == 24);

// Slots past the copied entries keep a null name, and lookup_atom's scan stops at the first one.
void register_builtins(Interp& I) {
  Registry& reg = I.registry;
  for (std::size_t slot = 0; slot < std::size(PREDICATES); ++slot) reg.builtin_table[slot] = PREDICATES[slot];
}

// Resets the chain, so this must run before register_actions, which links its atoms on top of
// "call".
void link_view_group(Interp& I) {
  Registry& reg = I.registry;
  reg.atom_chain_head = nullptr;
  for (int k = ATOM_COMMA; k <= ATOM_CALL; ++k) {
    reg.premade[k].atom.name = PREMADE_NAMES[k];
    push_on_chain(reg, &reg.premade[k].atom);
  }
}

void register_actions(Interp& I) {
  Registry& reg = I.registry;
  // Continues from where link_view_group stopped, so every pre-made atom is linked exactly once.
  for (int k = ATOM_ASSERT; k < PREMADE_ATOM_COUNT; ++k) {
    reg.premade[k].atom.name = PREMADE_NAMES[k];
    push_on_chain(reg, &reg.premade[k].atom);
  }
  for (std::size_t slot = 0; slot < std::size(ACTIONS); ++slot) {
    HandledAtom& record = reg.action_table[slot];
    record.atom.name = ACTIONS[slot].name;
    record.handler = ACTIONS[slot].handler;
    push_on_chain(reg, &record.atom);
  }
  reg.point_atom = &reg.action_table[0].atom;
  reg.box_atom = &reg.action_table[2].atom;
}

// For example, "write" yields its builtin_table entry; a name already on the chain yields that
// atom; anything else gets a new atom. A builtin_table name is never reached through atom_index.
Word lookup_atom(Interp& I, std::string_view name) {
  Registry& reg = I.registry;
  for (int slot = 0; slot < BUILTIN_TABLE_SIZE && reg.builtin_table[slot].name; ++slot)
    if (name == reg.builtin_table[slot].name) return as_word(&reg.builtin_table[slot]);
  if (auto found = reg.atom_index.find(name); found != reg.atom_index.end()) return as_word(found->second);
  Atom* atom = alloc_records<Atom>(I, 1);
  // The name is a heap copy, and atom_index's key views it, which is why drop_atoms_since must run
  // before that heap storage is released.
  atom->name = heap_copy_string(I, name.data(), name.size());
  atom->definitions = nullptr;
  push_on_chain(reg, atom);
  return as_word(atom);
}

// Walks from the newest atom back to saved_head, or to the chain's end when saved_head is not on
// it, and removes each atom from atom_index and list_ends. The head is then set to saved_head in
// either case.
void drop_atoms_since(Interp& I, Atom* saved_head) {
  Registry& reg = I.registry;
  for (Atom* atom = reg.atom_chain_head; atom && atom != saved_head; atom = atom->link) {
    reg.atom_index.erase(atom->name);
    I.ws.list_ends.erase(atom);
  }
  reg.atom_chain_head = saved_head;
}

// The check covers all BUILTIN_TABLE_SIZE slots, including unused ones.
bool is_predicate_builtin(const Interp& I, Word head) { return points_into(I.registry.builtin_table, head); }

bool is_action_builtin(const Interp& I, Word head) { return points_into(I.registry.action_table, head); }

Atom* premade_atom(Interp& I, PremadeAtom which) { return &I.registry.premade[which].atom; }

}  // namespace kvl

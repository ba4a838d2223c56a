// The two built-in tables, the pre-made atoms, the atom chain and the lookup
// of names. A term's head word points at an Atom, at a builtin_table entry or
// at an action_table record; the two tables are told apart by address.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "core/workspace.h"

namespace kvl {

using BuiltinHandler = int (*)(Interp& I, TermRef term, Environment env);

constexpr int BUILTIN_TABLE_SIZE = 128;
constexpr int ACTION_TABLE_SIZE = 128;

struct BuiltinEntry {
  const char* name;        // the predicate's name
  BuiltinHandler handler;  // what a goal with this head runs
};

// An atom record that also carries a handler: action_table and the pre-made atoms.
struct HandledAtom {
  Atom atom;               // name, link, definitions
  BuiltinHandler handler;  // null for the pre-made atoms
};

// A head word as the table record it points at, and a builtin_table entry as
// a head word. Which table a head points into is told by is_predicate_builtin
// and is_action_builtin; the engine compares the entry with the table bounds.
inline const BuiltinEntry* as_builtin_entry(Word head) { return reinterpret_cast<const BuiltinEntry*>(head); }
inline const HandledAtom* as_handled_atom(Word head) { return reinterpret_cast<const HandledAtom*>(head); }
inline Word as_word(const BuiltinEntry* entry) { return reinterpret_cast<Word>(entry); }

// The pre-made atoms, in the order in which they are linked (oldest first).
enum PremadeAtom {
  ATOM_COMMA, ATOM_NECK, ATOM_CALL,
  ATOM_ASSERT, ATOM_NEXT, ATOM_NEXT2, ATOM_NEXTLABEL, ATOM_AT, ATOM_TEACH, ATOM_TAUGHT,
  ATOM_STR, ATOM_INTERVAL, ATOM_SAVE, ATOM_PLUS, ATOM_MINUS, ATOM_TIMES, ATOM_DIVIDE,
  PREMADE_ATOM_COUNT
};

struct Registry {
  BuiltinEntry builtin_table[BUILTIN_TABLE_SIZE] = {};  // predicate built-ins
  HandledAtom action_table[ACTION_TABLE_SIZE] = {};     // action built-ins
  HandledAtom premade[PREMADE_ATOM_COUNT] = {};         // atoms other subsystems know by identity
  Atom* atom_chain_head = nullptr;                      // newest atom of the chain
  Atom* point_atom = nullptr;                           // action_table record of point
  Atom* box_atom = nullptr;                             // action_table record of box
  std::unordered_map<std::string_view, Atom*> atom_index; // name -> atom of the chain
};

void register_builtins(Interp& I);
// Links ",", ":-" and "call" (oldest first) and makes "call" the chain head.
void link_view_group(Interp& I);
// Links the evaluator group after "call" and the action_table records after it.
void register_actions(Interp& I);

// The head word for a name: a builtin_table entry, else the chain's atom, else
// a new atom pushed on the chain.
Word lookup_atom(Interp& I, std::string_view name);

// Forgets the atoms made since `saved_head` (their storage is about to be released).
void drop_atoms_since(Interp& I, Atom* saved_head);

bool is_predicate_builtin(const Interp& I, Word head);
bool is_action_builtin(const Interp& I, Word head);
Atom* premade_atom(Interp& I, PremadeAtom which);

}  // namespace kvl

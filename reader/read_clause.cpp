// Clauses: facts, rules, queries and "#" declarations of global variables.
#include "reader/read_clause.h"

#include <cstring>
#include <vector>

#include "console/conprint.h"
#include "reader/syntax_error.h"
#include "toplevel/interp.h"

namespace kvl {

namespace {

// goals ::= callable { "," callable } "."
// Builds the clause record (count, head, goals..., null); the count is stored by the caller.
Clause* read_goals(Interp& I, TermRef head) {
  std::vector<TermRef> goals;
  for (;;) {
    if (goals.size() == MAX_GOALS) abandon_clause(I, "Too many goals in one clause.\n");
    goals.push_back(read_callable(I));
    skip_layout(I, 1);
    const char c = *I.reader.pos;
    if (c != '.' && c != ',') abandon_clause(I, "clbodyread\n");
    ++I.reader.pos;
    if (c == '.') break;
  }
  Clause* clause = clause_at(heap_words(I, goals.size() + 3));
  clause->head = head;
  TermRef* slots = clause->goal_slots();
  for (std::size_t i = 0; i < goals.size(); ++i) slots[i] = goals[i];
  slots[goals.size()] = nullptr;
  return clause;
}

// declaration ::= "#" { variable } "."
// The names of new global slots move to persistent storage: a read error in
// the clause after the declaration releases the heap storage of the whole
// read (test ReadClause.ADeclarationSurvivesAnErrorInTheClauseAfterIt).
void read_declaration(Interp& I) {
  Workspace& w = I.ws;
  ++I.reader.pos;
  for (;;) {
    skip_layout(I, 1);
    if (*I.reader.pos == '.') break;
    read_variable(I);
  }
  ++I.reader.pos;
  for (int slot = w.var_begin; slot < w.var_next; ++slot) {
    const std::size_t size = std::strlen(var_name(w, slot)) + 1;
    char* name = alloc_records<char>(I, size, persistent_alloc);
    std::memcpy(name, var_name(w, slot), size);
    set_var_name(w, slot, name);
  }
  w.var_begin = w.var_next;
  // The declared names may take the slots that an earlier interactive line's
  // variables held: the next interactive line starts with empty stacks, and
  // never below var_begin (fuzz_regressions/declaration_between_interactive_lines).
  I.driver.interactive_continues = false;
}

}  // namespace

// clause ::= declaration clause | "?-" goals | callable "." | callable ":-" goals
Clause* read_clause(Interp& I) {
  ReaderState& r = I.reader;
  for (;;) {
    skip_layout(I, 0);
    I.ws.var_next = I.ws.var_begin;
    if (*r.pos != '#') break;
    read_declaration(I);
    I.driver.end_of_input = false;
    skip_layout(I, 0);
    if (I.driver.end_of_input) return nullptr;
  }
  Clause* clause;
  if (r.pos[0] == '?' && r.pos[1] == '-') {
    r.pos += 2;
    clause = read_goals(I, nullptr);
  } else {
    TermRef head = read_callable(I);
    while (is_blank(*r.pos)) ++r.pos;
    if (r.pos[0] == '.') {
      ++r.pos;
      clause = clause_at(heap_words(I, 3));
      clause->head = head;
      clause->goal_slots()[0] = nullptr;
    } else if (r.pos[0] == ':' && r.pos[1] == '-') {
      r.pos += 2;
      clause = read_goals(I, head);
    } else {
      reader_error(I, "clread\n");
    }
  }
  clause->var_count = static_cast<Word>(I.ws.var_next - I.ws.var_begin);
  return clause;
}

}  // namespace kvl

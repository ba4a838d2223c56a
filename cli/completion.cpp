// The names Tab completes and the completing of one word.
#include "cli/completion.h"

#include <algorithm>

#include "builtins/registry.h"
#include "reader/text_encoding.h"
#include "toplevel/interp.h"

namespace kvl::cli {

namespace {

// Bytes of 0x80 and above count as name bytes, so a multibyte character never splits a word.
bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// Operators and punctuation atoms are not offered.
bool is_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), is_name_char);
}

}  // namespace

std::vector<std::string> completion_names(Interp& I) {
  std::vector<std::string> names;
  const Registry& reg = I.registry;
  auto add = [&](const char* name) {
    // Names are converted from CP932 to UTF-8, the encoding the prompt's line uses.
    if (name && is_name(name)) names.push_back(cp932_to_utf8(name));
  };
  for (const BuiltinEntry& entry : reg.builtin_table) add(entry.name);
  for (const HandledAtom& record : reg.action_table) {
    if (record.handler) add(record.atom.name);
  }
  add(reg.premade[ATOM_CALL].atom.name);
  add(reg.premade[ATOM_ASSERT].atom.name);
  for (const Atom* atom = reg.atom_chain_head; atom; atom = atom->link) {
    if (atom->definitions) add(atom->name);
  }
  // complete_word's lower_bound needs sorted input, and a name can appear in more than one table,
  // hence the unique.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Completion complete_word(std::string_view word, const std::vector<std::string>& names) {
  Completion result;
  // In sorted order, all names that start with word form one run beginning at lower_bound. For
  // example, "ap" over {append, apply, bar} gives the run append, apply, so common is "app" and
  // added is "p".
  const auto first = std::lower_bound(names.begin(), names.end(), word);
  auto last = first;
  while (last != names.end() && last->starts_with(word)) ++last;
  if (first == last) return result;
  std::string_view common = *first;
  for (auto it = first; it != last; ++it) {
    std::size_t same = 0;
    while (same < common.size() && same < it->size() && common[same] == (*it)[same]) ++same;
    common = common.substr(0, same);
  }
  // Never stop inside a UTF-8 character.
  while (common.size() > word.size() && (static_cast<unsigned char>((*first)[common.size()]) & 0xC0) == 0x80)
    common.remove_suffix(1);
  if (common.size() > word.size()) {
    result.added = std::string(common.substr(word.size()));
  } else if (last - first > 1) {
    result.choices.assign(first, last);
  }
  return result;
}

std::size_t word_start(std::string_view line, std::size_t cursor) {
  std::size_t start = cursor;
  while (start > 0 && is_name_char(line[start - 1])) --start;
  return start;
}

}  // namespace kvl::cli

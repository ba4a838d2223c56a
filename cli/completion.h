// Tab completion at the terminal's prompt: the names a typed word may become
// (the program's predicates and functional definitions, and the built-ins),
// and what completing a word from them gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl {
struct Interp;
}

namespace kvl::cli {

// Every name with a definition or a built-in behind it, as UTF-8, sorted,
// each once. Reads the interpreter's tables: call it on the interpreter thread
// while it waits for a line.
std::vector<std::string> completion_names(Interp& I);

struct Completion {
  std::string added;                 // text to insert after the word
  std::vector<std::string> choices;  // names to show when the word stays ambiguous
};

// Completes word from names (sorted): the one name that starts with it, else
// the longest common start of all that do, else (when nothing can be added)
// the list of them.
Completion complete_word(std::string_view word, const std::vector<std::string>& names);

// Where the word before the cursor starts: letters, digits, "_" and
// non-ASCII characters make up a name.
std::size_t word_start(std::string_view line, std::size_t cursor);

}  // namespace kvl::cli

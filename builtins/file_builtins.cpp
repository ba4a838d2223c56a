// File built-ins: load hands a program file to the reader as its next input
// source; savedimage takes the next image reference from "b.out".
#include "builtins/file_builtins.h"

#include <string>

#include "builtins/args.h"
#include "core/unify.h"
#include "reader/text_encoding.h"
#include "toplevel/interp.h"

namespace kvl {

// The name is code page 932 text; Linux names are UTF-8, so that form is
// tried first and the bytes as they are second. A file that opens but cannot
// be read is shown with the "READ" box and loads as far as it was read.
int bi_load(Interp& I, TermRef goal, Environment env) {
  const char* text = arg_string(I, goal, 1, env);
  if (!text) return 0;
  const std::string name = text;
  const std::string utf8_name = cp932_to_utf8(name);
  std::unique_ptr<InputFile> file = InputFile::open(utf8_name);
  if (!file && utf8_name != name) file = InputFile::open(name);
  if (!file) return 0;
  I.reader.pending_source = std::move(file);
  return 1;
}

// At the end of "b.out", or when it cannot be opened, there is no reference
// and the built-in fails.
int bi_savedimage(Interp& I, TermRef goal, Environment env) {
  if (!has_arguments(goal, 1)) return 0;
  TermRef image = load_next_image(I, "b.out");
  if (!image) return 0;
  return unify(I, argument(goal, 1), env, image, nullptr);
}

}  // namespace kvl

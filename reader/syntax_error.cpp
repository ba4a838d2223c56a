// The caret report of syntax errors.
#include "reader/syntax_error.h"

#include <string>

#include "console/conprint.h"
#include "toplevel/interp.h"

namespace kvl {

void syntax_error_report(Interp& I) {
  ReaderState& r = I.reader;
  MessageText message(I);
  conprint(I, ":::::: %s\n", r.line);
  // The 7 blanks match the ":::::: " prefix printed before the line, so the caret falls under the
  // input position.
  std::string caret(7 + static_cast<std::size_t>(r.pos - r.line), ' ');
  caret += "^\n";
  conprint(I, "%s", caret.c_str());
  // Writing "\n" and NUL at the position drops the rest of the line; the bound check keeps the NUL
  // inside the buffer.
  r.pos[0] = '\n';
  if (r.pos + 1 < r.line + LINE_BUFFER_SIZE) r.pos[1] = '\0';
}

void abandon_clause(Interp& I, const char* message) {
  I.reader.error_message = message;
  {
    MessageText shown(I);
    conprint(I, "%s", message);
    syntax_error_report(I);
  }
  reader_abandon(I);
}

}  // namespace kvl

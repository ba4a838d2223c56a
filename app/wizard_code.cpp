// The forty templates of the Wizard, each one line; "%s" stands for the name.
#include "app/wizard_code.h"

#include <string>

#include "toplevel/session.h"

namespace kvl {

namespace {

// Lines are appended in this order. A line may hold the name twice, as in "%sBody(Y, [%s|GL],
// ...)", and lines with no "%s", such as the dashed ones and the blanks, are copied unchanged.
constexpr const char* TEMPLATES[WIZARD_LINE_COUNT] = {
    "%s(X) :-\n",
    "\t%sTick(Tick),\n",
    "\t%sBody(X, [], GLLast, Tick, yet, Flag),\n",
    "\t%sContinue(Flag, GLLast).\n",
    "%s(X) :-\n",
    "\t%sBody(X,[],GLNext,Tick,just,after),\n",
    "\tassert(_,[makeTerm(%sTick,1),\n",
    "\t  addTerm([]),assertEq]).\n",
    "%sContinue(after, GL) :-\n",
    "\trev(GL, GLR),\n",
    "\tassert(_,[makeTerm(%sTick,1),retract,\n",
    "\t  makeTerm(%sTick,1),\n",
    "\t  addTerm(GLR),assertEq]).\n",
    "%sContinue(just, GL) :-\n",
    "\tassert(_,[makeTerm(%sTick,1),retract]).\n",
    "\n",
    "%sBody(X, GL, [%s|GL], GL, yet, F) :-\n",
    "         -----------action--------\n",
    "         ----------about X--------\n",
    "\t%sBody(Y, [%s|GL], GLNext, GLLast, just, F).\n",
    "%sBody(X, GL, GLLast, Tick, yet, F) :-\n",
    "         ----------about X--------\n",
    "\t%sBody(Y, [%s|GL], GLLast, Tick, yet, F).\n",
    "%sBody(X, GL, GL, Tick, just, F) :-\n",
    "         ----------about X--------\n",
    "\t%sBody(Y, [%s|GL], GLLast, Tick, after, F).\n",
    "%sBody(X, GL, GLLast, Tick, after, F) :-\n",
    "         ----------about X--------\n",
    "\t%sBody(Y, [%s|GL], GLLast, Tick, after, F).\n",
    "\n",
    "%sBody(X, GL, dummy, GL, yet, just) :-\n",
    "         -----------action--------\n",
    "         ----------about X Terminating Condition---\n",
    "\n",
    "%sBody(X, GL, GL, Tick, just, after) :-\n",
    "         ----------about X Terminating Condition---\n",
    "\n",
    "%sBody(X, GL, GLLast, Tick, after, after) :-\n",
    "         ----------about X Terminating Condition---\n",
    "\n",
};

// A template with every "%s" replaced by the name (the name itself is not
// read as a format, so a "%" in it stays as it is).
std::string fill(std::string_view pattern, std::string_view name) {
  std::string line;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only a '%' directly followed by 's' is replaced; a '%' at the end or before another
    // character is copied, so "%d" stays "%d".
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      line += name;
      // Skips the 's' as well, so "%sTick" with the name "go" becomes "goTick".
      ++i;
    } else {
      line += pattern[i];
    }
  }
  return line;
}

}  // namespace

void generate_wizard_code(Session& session, std::string_view name) {
  // A name longer than WIZARD_NAME_MAX bytes keeps its first 255; an empty name just removes every
  // "%s".
  name = name.substr(0, WIZARD_NAME_MAX);
  // Nothing is cleared first, so a second call appends another full set after the first.
  for (const char* pattern : TEMPLATES) session.recorded_input.append(fill(pattern, name));
}

}  // namespace kvl

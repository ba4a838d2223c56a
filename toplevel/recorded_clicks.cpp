// Reading the clicks that a saved session holds in front of a line, and
// running them again.
#include "toplevel/recorded_clicks.h"

#include <charconv>
#include <cstring>
#include <string>

#include "reader/char_input.h"
#include "toplevel/interp.h"
#include "toplevel/system_queries.h"

namespace kvl {

namespace {

// click text ::= integer blank {blank} integer blank {blank} "point" (blank | line end)
// The text after the click text and its blanks, or null when p holds none.
const char* after_click_text(const char* p, int& x, int& y) {
  const char* const line_end = p + std::strcspn(p, "\n");
  for (int* coordinate : {&x, &y}) {
    const auto [after, error] = std::from_chars(p, line_end, *coordinate);
    if (error != std::errc{} || !is_blank(*after)) return nullptr;
    p = after;
    while (is_blank(*p)) ++p;
  }
  if (std::strncmp(p, "point", 5) != 0) return nullptr;
  p += 5;
  if (!is_blank(*p) && *p != '\n' && *p != '\0') return nullptr;
  while (is_blank(*p)) ++p;
  return p;
}

}  // namespace

ClickTexts read_click_texts(char* text) {
  ClickTexts clicks{{}, text};
  int x, y;
  while (const char* next = after_click_text(clicks.end, x, y)) {
    clicks.places.emplace_back(x, y);
    clicks.end = text + (next - text);
  }
  return clicks;
}

void replay_clicks(Interp& I, const ClickTexts& clicks) {
  ReaderState& r = I.reader;
  r.pos = clicks.end;
  // A click's point clauses may run out of a resource; the texts are put
  // back however the clicks end.
  struct KeepPromptTexts {
    ReaderState& r;
    std::string prompt_text = r.prompt_text;
    std::string record_prefix = r.record_prefix;
    ~KeepPromptTexts() {
      r.prompt_text = std::move(prompt_text);
      r.record_prefix = std::move(record_prefix);
    }
  } keep{r};
  for (const auto& [x, y] : clicks.places) deliver_click(I, x, y);
}

}  // namespace kvl

// The music built-ins: each fails outside a drawing context and otherwise
// places its glyph item at the origin, alone or within an action list.
#include <gtest/gtest.h>

#include <string>

#include "builtins/run_actions.h"
#include "graphics/glyphs.h"
#include "tests/unit/test_support.h"

namespace kvl {
namespace {

using test::TestInterp;

// Pairs a built-in's name with the glyph kind it should draw. The placement test builds each
// expected dump line from `kind`.
struct MusicBuiltin {
  const char* name;
  int kind;
};

// The nine built-ins under test. The order here fixes the order of the expected dump lines, and
// the count of nine matches the drawing-change count the placement test expects.
constexpr MusicBuiltin MUSIC_BUILTINS[] = {
    {"shibunonpu", GLYPH_QUARTER_NOTE}, {"hachibunonpu", GLYPH_EIGHTH_NOTE},
    {"shibunkyufu", GLYPH_QUARTER_REST}, {"nibunonpu", GLYPH_HALF_NOTE},
    {"sharp", GLYPH_SHARP},               {"flat", GLYPH_FLAT},
    {"hachibunkyufu", GLYPH_EIGHTH_REST}, {"zenonpu", GLYPH_WHOLE_NOTE},
    {"tie", GLYPH_TIE},
};

// Runs the built-in named `name` on its own atom as the item.
int run_builtin(Interp& I, const char* name) {
  // Runs the handler found on the atom record for `name`. It returns 0 when the record has no
  // handler, so the loop goes on with a failed expectation instead of calling through null. The
  // item passed is an atom term made from the record itself, with a null third argument.
  const Word head = lookup_atom(I, name);
  EXPECT_TRUE(is_action_builtin(I, head)) << name;
  const auto* record = reinterpret_cast<const HandledAtom*>(head);
  EXPECT_NE(record->handler, nullptr) << name;
  if (!record->handler) return 0;
  return record->handler(I, make_atom_term(I, record), nullptr);
}

void enter_context(Interp& I, int x, int y) {
  // Builds a four-word heap record: the point atom, the two coordinates as integer terms, and a
  // zero terminator. It installs that record as the draw owner and sets the origin to the same x
  // and y. Before this runs, the built-ins have no drawing context.
  Word* owner = heap_words(I, 4);
  owner[0] = reinterpret_cast<Word>(I.registry.point_atom);
  owner[1] = reinterpret_cast<Word>(make_int(I, x));
  owner[2] = reinterpret_cast<Word>(make_int(I, y));
  owner[3] = 0;
  I.draw.drawOwner = owner;
  I.draw.originX = x;
  I.draw.originY = y;
}

TEST(MusicBuiltins, EachFailsOutsideADrawingContextAndDrawsNothing) {
  TestInterp t;
  t.start("");
  // Every built-in must return 0 without a context, and nothing may reach the drawing or the front
  // end.
  for (const MusicBuiltin& b : MUSIC_BUILTINS) EXPECT_EQ(run_builtin(t.I, b.name), 0) << b.name;
  EXPECT_EQ(t.session.drawing.dump(), "");
  EXPECT_EQ(t.front_end.drawing_changes, 0);
}

TEST(MusicBuiltins, EachPlacesItsGlyphAtTheOrigin) {
  TestInterp t;
  t.start("");
  // A negative y checks that the origin is used exactly as given.
  enter_context(t.I, 120, -45);
  std::string expected;
  for (const MusicBuiltin& b : MUSIC_BUILTINS) {
    EXPECT_EQ(run_builtin(t.I, b.name), 1) << b.name;
    // Each successful call adds one dump line of the form "<kind> glyph (x, y)".
    expected += std::to_string(b.kind) + " glyph (120, -45)\n";
  }
  EXPECT_EQ(t.session.drawing.dump(), expected);
  // One drawing change for each of the nine built-ins.
  EXPECT_EQ(t.front_end.drawing_changes, 9);
  // Running the glyph built-ins alone must leave the staff list empty.
  EXPECT_TRUE(t.session.drawing.staffs().empty()) << "only toon declares a staff";
}

TEST(MusicBuiltins, AnActionListPlacesItsGlyphsInOrder) {
  TestInterp t;
  t.start("melody([toon, sharp, shibunonpu, tie, zenonpu]).\n");
  Interp& I = t.I;
  auto* melody = reinterpret_cast<Atom*>(lookup_atom(I, "melody"));
  ASSERT_NE(melody->definitions, nullptr);
  // Word 1 of the stored head is the fact's only argument: the list of action items.
  const TermRef items = reinterpret_cast<TermRef>(melody->definitions->clause->head[1]);
  enter_context(I, 30, 60);
  run_actions(I, items, nullptr);
  // The list only drew and printed nothing.
  EXPECT_FALSE(I.actions.printed_any);
  // Five lines for five items, in list order, all at the context origin. The first line comes from
  // toon.
  EXPECT_EQ(t.session.drawing.dump(),
            "10 glyph (30, 60)\n"
            "16 glyph (30, 60)\n"
            "11 glyph (30, 60)\n"
            "20 glyph (30, 60)\n"
            "19 glyph (30, 60)\n");
  // The one staff comes from toon and sits at the context's x of 30.
  ASSERT_EQ(t.session.drawing.staffs().size(), 1u);
  EXPECT_EQ(t.session.drawing.staffs()[0].x, 30);
}

}  // namespace
}  // namespace kvl

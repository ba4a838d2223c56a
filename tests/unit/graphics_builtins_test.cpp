// The drawing built-ins run on items read from small programs, point capture
// and the click step, getp, text written inside a drawing context, and the
// table limits that end the program or make a built-in fail.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "builtins/graphics_builtins.h"
#include "core/program_end.h"
#include "core/unify.h"
#include "graphics/point_capture.h"
#include "tests/unit/test_support.h"
#include "toplevel/system_queries.h"

namespace kvl {
namespace {

using test::TestInterp;

// The first argument of the head of pred's first clause.
TermRef fact_arg(Interp& I, const char* pred) {
  // Reads the first word after the functor of the first clause's head. If the predicate has no
  // clause it records a failure and returns null.
  auto* atom = reinterpret_cast<Atom*>(lookup_atom(I, pred));
  if (!atom->definitions) {
    ADD_FAILURE() << "no clause for " << pred;
    return nullptr;
  }
  return reinterpret_cast<TermRef>(atom->definitions->clause->head[1]);
}

// Runs an action item through the handler its action_table record carries.
int act(Interp& I, TermRef item, Environment env = nullptr) {
  // Word 0 of an action item points at a HandledAtom whose handler runs it. The tests read 1 as
  // success and 0 as failure.
  return reinterpret_cast<const HandledAtom*>(item[0])->handler(I, item, env);
}

// Runs a predicate built-in goal through its builtin_table entry.
int call_builtin(Interp& I, TermRef goal, Environment env) {
  return reinterpret_cast<const BuiltinEntry*>(goal[0])->handler(I, goal, env);
}

// point(x, y) built in the heap, as an item or as a context's owner.
TermRef point_term(Interp& I, int x, int y) {
  // Four words: the point functor, the two integers, and a zero word after the last argument.
  Word* t = heap_words(I, 4);
  t[0] = reinterpret_cast<Word>(I.registry.point_atom);
  t[1] = reinterpret_cast<Word>(make_int(I, x));
  t[2] = reinterpret_cast<Word>(make_int(I, y));
  t[3] = 0;
  return t;
}

// Giving drawOwner a value is what makes box, move, draw, region and toon succeed instead of
// failing. The origin is where their output is placed.
void enter_context(Interp& I, int x, int y) {
  I.draw.drawOwner = point_term(I, x, y);
  I.draw.originX = x;
  I.draw.originY = y;
}

// An environment of n unbound cells.
Environment fresh_env(Interp& I, int n) {
  // Each Binding takes three words, and all-null fields are what the tests use as an unbound cell.
  auto env = reinterpret_cast<Environment>(heap_words(I, 3 * static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) env[i] = Binding{nullptr, nullptr, nullptr};
  return env;
}

// The integer cell i of env is bound to, or nullopt.
std::optional<int> bound_int(Interp& I, Environment env, int i) {
  // Dereferences the i-th variable cell through env. A nonzero deref result or a term that is not
  // INT_TAG gives nullopt.
  TermRef t = &I.ws.var_area[I.ws.var_begin + i];
  if (deref(I.ws, t, env) || t[0] != INT_TAG) return std::nullopt;
  return int_value(t);
}

// Point capture in click mode may move click_pos onto a region corner, a point or a staff line,
// and may add a point.
void click(Interp& I, int x, int y) {
  I.driver.click_pos.x = x;
  I.driver.click_pos.y = y;
  point_capture(I, CaptureMode::click);
}

std::pair<int, int> click_pos(const Interp& I) { return {I.driver.click_pos.x, I.driver.click_pos.y}; }

// Whether f ran out of a resource (and noted it), ending its step.
template <typename F>
bool exhausts(F f) {
  // ResourceExhausted is what a full table throws after writing its message.
  try {
    f();
  } catch (const ResourceExhausted&) {
    return true;
  }
  return false;
}

// Everything written to the console so far, finished lines and pending text.
std::string output(const TestInterp& t) {
  return t.console() + std::string(t.I.console.pending, t.I.console.pending_length);
}

std::string dump(const TestInterp& t) { return t.session.drawing.dump(); }

// --- point -------------------------------------------------------------------

TEST(PointBuiltin, TheSamePointTwiceAddsOneTableEntryButEightDots) {
  TestInterp t;
  t.start("a(point(10, 20)).\n");
  TermRef item = fact_arg(t.I, "a");
  EXPECT_EQ(act(t.I, item), 1);
  EXPECT_EQ(act(t.I, item), 1);
  std::string dots;
  for (int i = 0; i < 8; ++i) dots += "9 dot (10, 20)\n";
  EXPECT_EQ(dump(t), dots);
  EXPECT_EQ(t.session.drawing.point_count(), 1);
  EXPECT_EQ(t.front_end.drawing_changes, 8);
}

// X and Y are bound to 7 and 8 in the item's environment, and plus(Y, 1) evaluates to 9. The point
// is stored as (7, 9) with its four dots.
TEST(PointBuiltin, WorksOutsideAContextAndEvaluatesInTheItemsEnvironment) {
  TestInterp t;
  t.start("a(point(X, plus(Y, 1))).\n");
  Interp& I = t.I;
  Environment env = fresh_env(I, 2);
  bind(I.ws, &env[0], make_int(I, 7), nullptr);
  bind(I.ws, &env[1], make_int(I, 8), nullptr);
  EXPECT_EQ(act(I, fact_arg(I, "a"), env), 1);
  EXPECT_EQ(t.session.drawing.find_point(7, 9), 0);
  EXPECT_EQ(t.session.drawing.items().size(), 4u);
}

// An unbound variable, a string and a one-argument point all fail, drawing nothing and adding no
// point.
TEST(PointBuiltin, FailsWhenAnArgumentDoesNotEvaluate) {
  TestInterp t;
  t.start("a(point(X, 1)).\nb(point(\"s\", 1)).\nc(point(1)).\n");
  Interp& I = t.I;
  EXPECT_EQ(act(I, fact_arg(I, "a"), fresh_env(I, 1)), 0);
  EXPECT_EQ(act(I, fact_arg(I, "b")), 0);
  EXPECT_EQ(act(I, fact_arg(I, "c")), 0);
  EXPECT_EQ(dump(t), "");
  EXPECT_EQ(t.session.drawing.point_count(), 0);
}

// Resetting the heap top after each action keeps the filling loop from growing the heap. A point
// already in the full table still succeeds. A new one writes TOO MANY POINTS to the console and
// throws, and the table stays at its size.
TEST(PointBuiltin, AFullPointTableEndsTheStep) {
  TestInterp t;
  t.start("");
  Interp& I = t.I;
  for (int i = 0; i < POINT_TABLE_SIZE; ++i) {
    std::byte* const mark = I.ws.heap_top;
    ASSERT_EQ(act(I, point_term(I, i, 0)), 1);
    heap_set_top(I, mark);
  }
  EXPECT_EQ(act(I, point_term(I, 5, 0)), 1);  // already in the table
  const std::string before = output(t);
  EXPECT_TRUE(exhausts([&] { act(I, point_term(I, -1, -1)); }));
  EXPECT_EQ(output(t), before + "TOO MANY POINTS.\n");
  EXPECT_EQ(t.session.drawing.point_count(), POINT_TABLE_SIZE);
}

// --- box, move, draw ---------------------------------------------------------

TEST(BoxBuiltin, FailsOutsideAContextAndBlanksARectangleInside) {
  // Inside a context, box appends one line with shape 2 from the origin to the origin plus (width,
  // height), here (100, 100) to (130, 140).
  TestInterp t;
  t.start("a(box(30, 40)).\n");
  Interp& I = t.I;
  TermRef item = fact_arg(I, "a");
  EXPECT_EQ(act(I, item), 0);
  EXPECT_EQ(dump(t), "");
  enter_context(I, 100, 100);
  EXPECT_EQ(act(I, item), 1);
  EXPECT_EQ(dump(t), "1 line (100, 100)-(130, 140) style 0 shape 2\n");
  EXPECT_EQ(t.front_end.drawing_changes, 1);
}

// W is bound in env, but box evaluates its arguments without that environment, so W does not
// evaluate and box fails.
TEST(BoxBuiltin, ReadsItsArgumentsInTheNullEnvironment) {
  TestInterp t;
  t.start("a(box(W, 5)).\n");
  Interp& I = t.I;
  Environment env = fresh_env(I, 1);
  bind(I.ws, &env[0], make_int(I, 3), nullptr);
  enter_context(I, 0, 0);
  EXPECT_EQ(act(I, fact_arg(I, "a"), env), 0);
  EXPECT_EQ(dump(t), "");
}

// move sets the pen relative to the origin and draws nothing. Each draw appends a pen line from
// origin + pen to origin + new position and then moves the pen there. With the origin at 100,
// draw(20, 5) gives (105, 105)-(120, 105).
TEST(PenBuiltins, MoveThenDrawLinesFromThePenRelativeToTheOrigin) {
  TestInterp t;
  t.start("a(move(5, 5)).\nb(draw(20, 5)).\nc(draw(20, 30)).\n");
  Interp& I = t.I;
  enter_context(I, 100, 100);
  EXPECT_EQ(act(I, fact_arg(I, "a")), 1);
  EXPECT_EQ(dump(t), "");
  EXPECT_EQ(act(I, fact_arg(I, "b")), 1);
  EXPECT_EQ(act(I, fact_arg(I, "c")), 1);
  EXPECT_EQ(dump(t),
            "7 pen (105, 105)-(120, 105)\n"
            "7 pen (120, 105)-(120, 130)\n");
  EXPECT_EQ(I.draw.penX, 20);
  EXPECT_EQ(I.draw.penY, 30);
}

// Outside a context both fail and leave the pen at 0. The pen set in context (0, 0) is kept, so in
// context (50, 60), draw(10, 0) starts at (55, 65).
TEST(PenBuiltins, ThePenIsKeptAcrossContextsAndBothFailOutsideOne) {
  TestInterp t;
  t.start("a(move(5, 5)).\nb(draw(10, 0)).\n");
  Interp& I = t.I;
  EXPECT_EQ(act(I, fact_arg(I, "a")), 0);
  EXPECT_EQ(act(I, fact_arg(I, "b")), 0);
  EXPECT_EQ(I.draw.penX, 0);
  enter_context(I, 0, 0);
  EXPECT_EQ(act(I, fact_arg(I, "a")), 1);
  enter_context(I, 50, 60);
  EXPECT_EQ(act(I, fact_arg(I, "b")), 1);
  EXPECT_EQ(dump(t), "7 pen (55, 65)-(60, 60)\n");
}

// --- region and toon ---------------------------------------------------------

TEST(RegionBuiltin, DrawsFourLinesAndEntersTheRegionTable) {
  // Outside a context it fails. Inside, it draws four style -1 lines round the rectangle,
  // clockwise from the origin, and stores the origin and far corner in the region table.
  TestInterp t;
  t.start("a(region(30, 20)).\n");
  Interp& I = t.I;
  TermRef item = fact_arg(I, "a");
  EXPECT_EQ(act(I, item), 0);
  enter_context(I, 100, 200);
  EXPECT_EQ(act(I, item), 1);
  EXPECT_EQ(dump(t),
            "1 line (100, 200)-(130, 200) style -1 shape 0\n"
            "1 line (130, 200)-(130, 220) style -1 shape 0\n"
            "1 line (130, 220)-(100, 220) style -1 shape 0\n"
            "1 line (100, 220)-(100, 200) style -1 shape 0\n");
  const std::vector<Region> regions = t.session.drawing.regions();
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].x0, 100);
  EXPECT_EQ(regions[0].y0, 200);
  EXPECT_EQ(regions[0].x1, 130);
  EXPECT_EQ(regions[0].y1, 220);
}

// With the region table full, region fails before it appends any line.
TEST(RegionBuiltin, AFullRegionTableMakesItFailWithoutDrawing) {
  TestInterp t;
  t.start("a(region(10, 10)).\n");
  Interp& I = t.I;
  for (int i = 0; i < REGION_TABLE_SIZE; ++i) ASSERT_TRUE(t.session.drawing.add_region({i, i, i, i}));
  enter_context(I, 0, 0);
  EXPECT_EQ(act(I, fact_arg(I, "a")), 0);
  EXPECT_EQ(dump(t), "");
}

// toon draws the clef glyph (kind 10) at the origin and enters the origin in the staff table.
TEST(ToonBuiltin, EntersAStaffAndDrawsTheClefAtTheOrigin) {
  TestInterp t;
  t.start("a(toon).\n");
  Interp& I = t.I;
  TermRef item = fact_arg(I, "a");
  EXPECT_EQ(act(I, item), 0);
  enter_context(I, 40, 80);
  EXPECT_EQ(act(I, item), 1);
  EXPECT_EQ(dump(t), "10 glyph (40, 80)\n");
  const std::vector<Point> staffs = t.session.drawing.staffs();
  ASSERT_EQ(staffs.size(), 1u);
  EXPECT_EQ(staffs[0].x, 40);
  EXPECT_EQ(staffs[0].y, 80);
}

// With the staff table full, toon fails before drawing the clef.
TEST(ToonBuiltin, AFullStaffTableMakesItFailWithoutDrawing) {
  TestInterp t;
  t.start("a(toon).\n");
  Interp& I = t.I;
  for (int i = 0; i < STAFF_TABLE_SIZE; ++i) ASSERT_TRUE(t.session.drawing.add_staff(i, 0));
  enter_context(I, 0, 0);
  EXPECT_EQ(act(I, fact_arg(I, "a")), 0);
  EXPECT_EQ(dump(t), "");
}

// --- scrollToPosition and addBuf ---------------------------------------------

TEST(ScrollToPosition, ScrollsToAPointAndRefusesAnythingElse) {
  // Only a point with two arguments that evaluate is accepted; here plus(40, 2) gives 42. Other
  // shapes fail without asking the front end to scroll.
  TestInterp t;
  t.start("a(scrollToPosition(point(30, plus(40, 2)))).\n"
          "b(scrollToPosition(place(30, 40))).\n"
          "c(scrollToPosition(point(30))).\n"
          "d(scrollToPosition).\n");
  Interp& I = t.I;
  EXPECT_EQ(act(I, fact_arg(I, "a")), 1);
  EXPECT_EQ(act(I, fact_arg(I, "b")), 0);
  EXPECT_EQ(act(I, fact_arg(I, "c")), 0);
  EXPECT_EQ(act(I, fact_arg(I, "d")), 0);
  ASSERT_EQ(t.front_end.scrolls.size(), 1u);
  EXPECT_EQ(t.front_end.scrolls[0], std::make_pair(30, 42));
  EXPECT_EQ(dump(t), "");
}

// An atom or an unbound variable fails and leaves the type-ahead empty. A string queues its text
// as it is.
TEST(AddBuf, QueuesAStringsTextForTyping) {
  TestInterp t;
  t.start("a(addBuf(\"3 4 plus\")).\nb(addBuf(abc)).\nc(addBuf(S)).\n");
  Interp& I = t.I;
  EXPECT_EQ(act(I, fact_arg(I, "b")), 0);
  EXPECT_EQ(act(I, fact_arg(I, "c"), fresh_env(I, 1)), 0);
  EXPECT_FALSE(I.session.type_ahead.text().has_value());
  EXPECT_EQ(act(I, fact_arg(I, "a")), 1);
  EXPECT_EQ(I.session.type_ahead.text(), "3 4 plus");
}

// A variable bound to a string term is followed to that string.
TEST(AddBuf, FollowsABindingToTheString) {
  TestInterp t;
  t.start("a(addBuf(S)).\nb(\"typed\").\n");
  Interp& I = t.I;
  Environment env = fresh_env(I, 1);
  bind(I.ws, &env[0], fact_arg(I, "b"), nullptr);
  EXPECT_EQ(act(I, fact_arg(I, "a"), env), 1);
  EXPECT_EQ(I.session.type_ahead.text(), "typed");
}

// --- text in a drawing context -----------------------------------------------

TEST(DrawingText, WritingAnAtomInAContextPlacesItAndMovesTheOrigin) {
  // In a context the atom becomes a text item at the origin, and the origin moves 8 per byte: 100
  // + 3 * 8 = 124. Nothing reaches the console.
  TestInterp t;
  t.start("a(abc).\n");
  Interp& I = t.I;
  const std::string before = output(t);
  enter_context(I, 100, 50);
  write_term(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(dump(t), "4 text (100, 50) \"abc\"\n");
  EXPECT_EQ(I.draw.originX, 124);
  EXPECT_EQ(I.draw.originY, 50);
  EXPECT_EQ(output(t), before);
  EXPECT_EQ(t.front_end.drawing_changes, 1);
}

// Each piece is its own item, placed where the previous one ended. "[" is at 0, "1" at 8, ", "
// (two bytes) at 16, the value 5 of plus(2, 3) at 32 and "]" at 40, leaving the origin at 48.
TEST(DrawingText, EachPieceBecomesItsOwnItem) {
  TestInterp t;
  t.start("a([1, plus(2, 3)]).\nb(f(X)).\n");
  Interp& I = t.I;
  enter_context(I, 0, 10);
  write_term(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(dump(t),
            "4 text (0, 10) \"[\"\n"
            "4 text (8, 10) \"1\"\n"
            "4 text (16, 10) \", \"\n"
            "4 text (32, 10) \"5\"\n"
            "4 text (40, 10) \"]\"\n");
  EXPECT_EQ(I.draw.originX, 48);
  // The global environment gets var_begin unbound cells before f(X) is written with an unbound X,
  // and that write moves the origin by three bytes' worth.
  I.ws.global_env = fresh_env(I, I.ws.var_begin);
  write_term(I, fact_arg(I, "b"), fresh_env(I, 1));
  EXPECT_EQ(I.draw.originX, 48 + 8 * 3);
}

// The advance counts bytes, not characters: three bytes move -20 to 4. An empty piece still
// appends an item but leaves the origin where it was.
TEST(DrawingText, DrawTextPieceAdvancesByEightPerByte) {
  TestInterp t;
  Interp& I = t.I;
  I.draw.originX = -20;
  I.draw.originY = 7;
  draw_text_piece(I, "\x82\xa0z");
  draw_text_piece(I, "");
  EXPECT_EQ(dump(t), "4 text (-20, 7) \"\x82\xa0z\"\n4 text (4, 7) \"\"\n");
  EXPECT_EQ(I.draw.originX, 4);
}

// With no context, the term is written to the console with its arguments before the functor, and
// nothing is drawn.
TEST(DrawingText, OutsideAContextTheWriterUsesTheConsole) {
  TestInterp t;
  t.start("a(f(\"s\", 12)).\n");
  Interp& I = t.I;
  const std::string before = output(t);
  write_term(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(output(t), before + "\"s\" 12 f");
  EXPECT_EQ(dump(t), "");
}

// --- run_actions ---------------------------------------------------------------

TEST(RunActions, AStringItemInAContextIsPlacedAtTheOrigin) {
  // In a context, each string item is drawn at the origin without moving it, so both strings land
  // at (100, 100). printed_any stays false.
  TestInterp t;
  t.start("a([\"hello\", box(5, 5), \"bye\"]).\n");
  Interp& I = t.I;
  const std::string before = output(t);
  enter_context(I, 100, 100);
  run_actions(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(dump(t),
            "4 text (100, 100) \"hello\"\n"
            "1 line (100, 100)-(105, 105) style 0 shape 2\n"
            "4 text (100, 100) \"bye\"\n");
  EXPECT_EQ(I.draw.originX, 100);
  EXPECT_FALSE(I.actions.printed_any);
  EXPECT_EQ(output(t), before);
}

// Outside a context, the string is written with a newline. The box fails there and is written as a
// term, and printed_any becomes true.
TEST(RunActions, OutsideAContextStringsAreWrittenOnTheConsole) {
  TestInterp t;
  t.start("a([\"hello\", box(5, 5)]).\n");
  Interp& I = t.I;
  const std::string before = output(t);
  run_actions(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(output(t), before + "\"hello\"\n5 5 box");
  EXPECT_TRUE(I.actions.printed_any);
  EXPECT_EQ(dump(t), "");
}

// Atoms that are not actions are written as text, so the second starts after the first: 10 + 3 * 8
// = 34.
TEST(RunActions, UnacceptedItemsInAContextFollowEachOtherInTheDrawing) {
  TestInterp t;
  t.start("a([foo, bar]).\n");
  Interp& I = t.I;
  const std::string before = output(t);
  enter_context(I, 10, 20);
  run_actions(I, fact_arg(I, "a"), nullptr);
  EXPECT_EQ(dump(t), "4 text (10, 20) \"foo\"\n4 text (34, 20) \"bar\"\n");
  EXPECT_EQ(output(t), before);
}

// --- point capture -------------------------------------------------------------

TEST(PointCapture, AClickInsideARegionSnapsToItsCornerEvenNearAPoint) {
  // A click inside the region moves to its top-left corner before any point check, even though it
  // is 1 away from (120, 120), and adds no item or point. The right edge x = 150 counts as
  // outside.
  TestInterp t;
  t.start("a(region(50, 40)).\nb(point(120, 120)).\n");
  Interp& I = t.I;
  enter_context(I, 100, 100);
  ASSERT_EQ(act(I, fact_arg(I, "a")), 1);
  ASSERT_EQ(act(I, fact_arg(I, "b")), 1);
  const std::size_t items = t.session.drawing.items().size();
  click(I, 121, 121);
  EXPECT_EQ(click_pos(I), std::make_pair(100, 100));
  EXPECT_EQ(t.session.drawing.items().size(), items);
  EXPECT_EQ(t.session.drawing.point_count(), 1);
  click(I, 150, 120);  // the right edge is outside
  EXPECT_EQ(click_pos(I), std::make_pair(150, 120));
}

// (203, 100) is 3 away and snaps onto the point, adding a dot but no entry. (204, 100) is 4 away,
// so it becomes a new point with its own dot. The four dots from the point action come first.
TEST(PointCapture, AClickWithinThreePixelsSnapsOntoAPointAndFourAddsOne) {
  TestInterp t;
  t.start("a(point(200, 100)).\n");
  Interp& I = t.I;
  ASSERT_EQ(act(I, fact_arg(I, "a")), 1);
  click(I, 203, 100);
  EXPECT_EQ(click_pos(I), std::make_pair(200, 100));
  EXPECT_EQ(t.session.drawing.point_count(), 1);
  click(I, 204, 100);
  EXPECT_EQ(click_pos(I), std::make_pair(204, 100));
  EXPECT_EQ(t.session.drawing.point_count(), 2);
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "9 dot (200, 100)\n";
  expected += "9 dot (200, 100)\n9 dot (204, 100)\n";
  EXPECT_EQ(dump(t), expected);
  EXPECT_EQ(I.draw.last_capture.x, 204);
}

// The staff entered at (300, 400) moves a click at row 400 to 399 and one at row 367 to 369. A
// click at the staff's own x, or 82 rows below it, stays where it was.
TEST(PointCapture, AClickOverAStaffMovesOntoItsLineGrid) {
  TestInterp t;
  t.start("a(toon).\n");
  Interp& I = t.I;
  enter_context(I, 300, 400);
  ASSERT_EQ(act(I, fact_arg(I, "a")), 1);
  click(I, 350, 400);
  EXPECT_EQ(click_pos(I), std::make_pair(350, 399));
  click(I, 360, 367);  // 33 above: the top line
  EXPECT_EQ(click_pos(I), std::make_pair(360, 369));
  click(I, 300, 400);  // on the staff's left edge: not over it
  EXPECT_EQ(click_pos(I), std::make_pair(300, 400));
  click(I, 370, 482);  // 82 below: not over it
  EXPECT_EQ(click_pos(I), std::make_pair(370, 482));
}

// In tick mode, with an interval predicate defined, capture only sets click_request. click_step
// then runs interval, whose clause asserts ticked. Mode none clears the request and leaves
// click_pos and the drawing alone.
TEST(PointCapture, TheTimerOnlyAsksForTheIntervalQuery) {
  TestInterp t;
  t.start("interval(X) :- asserta(ticked).\n");
  Interp& I = t.I;
  I.driver.click_pos = {10, 10};
  point_capture(I, CaptureMode::tick);
  EXPECT_TRUE(I.draw.click_request);
  EXPECT_EQ(dump(t), "");
  click_step(I);
  EXPECT_NE(reinterpret_cast<Atom*>(lookup_atom(I, "ticked"))->definitions, nullptr);
  point_capture(I, CaptureMode::none);
  EXPECT_FALSE(I.draw.click_request);
  EXPECT_EQ(click_pos(I), std::make_pair(10, 10));
  EXPECT_EQ(dump(t), "");
}

// With no interval predicate, tick mode clears a request that was already set.
TEST(PointCapture, WithoutIntervalTheTimerSetsNoRequest) {
  TestInterp t;
  t.start("");
  t.I.draw.click_request = true;
  point_capture(t.I, CaptureMode::tick);
  EXPECT_FALSE(t.I.draw.click_request);
}

// A click within 3 of an existing point still works with the table full. A click that needs a new
// entry writes the message and throws.
TEST(PointCapture, AFullPointTableEndsTheStep) {
  TestInterp t;
  t.start("");
  Interp& I = t.I;
  for (int i = 0; i < POINT_TABLE_SIZE; ++i) ASSERT_TRUE(t.session.drawing.add_point(10 * i, 0));
  click(I, 21, 2);  // snaps onto (20, 0)
  EXPECT_EQ(click_pos(I), std::make_pair(20, 0));
  const std::string before = output(t);
  EXPECT_TRUE(exhausts([&] { click(I, 5, 100); }));
  EXPECT_EQ(output(t), before + "TOO MANY POINTS.\n");
}

// Here point(X, 250, 300) has no answer, since the only fact needs 1 and 1. With windowed input
// the prompt then asks again with a question mark and the record prefix stays empty.
TEST(ClickStep, WithoutAnAnswerThePromptAsksAgain) {
  TestInterp t;
  t.start("point(near, 1, 1).\n");
  Interp& I = t.I;
  click(I, 250, 300);
  I.reader.windowed_input = true;
  click_step(I);
  EXPECT_EQ(I.reader.prompt_text, "250 300 point?\n");
  EXPECT_EQ(I.reader.record_prefix, "");
}

// The answer p(250, 300) is pushed onto the goal stack as a constant, and the click is shown as
// typed text in the prompt. A second click under windowed input appends to the prompt, puts only
// its own text in record_prefix and pushes a second value.
TEST(ClickStep, AnAnswerBecomesANewValueAndIsTypedIntoThePrompt) {
  TestInterp t;
  t.start("point(p(X, Y), X, Y).\n");
  Interp& I = t.I;
  const EvaluatorState& ev = I.evaluator;
  click(I, 250, 300);
  click_step(I);
  EXPECT_EQ(I.reader.prompt_text, "250 300 point ");
  EXPECT_EQ(I.reader.record_prefix, "");
  ASSERT_EQ(ev.depth, 1);
  ASSERT_EQ(ev.goal_top, 1);
  EXPECT_TRUE(ev.is_constant[0]);
  const TermRef value = ev.goal_stack[0];
  EXPECT_EQ(value[0], lookup_atom(I, "p"));
  EXPECT_EQ(int_value(reinterpret_cast<TermRef>(value[1])), 250);
  EXPECT_EQ(int_value(reinterpret_cast<TermRef>(value[2])), 300);

  I.reader.windowed_input = true;
  click(I, 10, 20);
  click_step(I);
  EXPECT_EQ(I.reader.prompt_text, "250 300 point 10 20 point ");
  EXPECT_EQ(I.reader.record_prefix, "10 20 point ");
  EXPECT_EQ(ev.depth, 2);
}

// The printed text is the low byte of the image word's second cell in hex. A byte of 0x80 or above
// comes out sign-extended, as 0x1a5 gives ffffffa5. In each case the image goes onto the goal
// stack, "saveimage " is typed, and pending_image is cleared.
TEST(ClickStep, APendingImageIsHandedOverAndSaveimageTyped) {
  struct Case {
    Word position;
    const char* printed;
  };
  const Case cases[] = {{0x13, "13\n"}, {0x100, "00\n"}, {0x7f, "7f\n"}, {0x1a5, "ffffffa5\n"}};
  for (const Case& c : cases) {
    TestInterp t;
    t.start("point(p, X, Y).\n");
    Interp& I = t.I;
    Word* image = heap_words(I, 2);
    image[0] = IMAGE_TAG;
    image[1] = c.position;
    I.draw.pending_image = image;
    const std::string before = output(t);
    click_step(I);
    EXPECT_EQ(output(t), before + c.printed + "saveimage ") << c.printed;
    EXPECT_EQ(I.reader.prompt_text, "saveimage ");
    EXPECT_EQ(I.draw.pending_image, nullptr);
    ASSERT_EQ(I.evaluator.goal_top, 1);
    EXPECT_EQ(I.evaluator.goal_stack[0], image);
  }
}

// --- getp --------------------------------------------------------------------

TEST(Getp, StartsFromTheLastCaptureAndSnapsOntoANearPoint) {
  // (102, 97) is within 3 of (100, 100) on both axes, so X and Y get 100 and 100 and no entry is
  // added. One more dot is appended after the point's four.
  TestInterp t;
  t.start("a(getp(X, Y)).\nb(point(100, 100)).\n");
  Interp& I = t.I;
  ASSERT_EQ(act(I, fact_arg(I, "b")), 1);
  I.draw.last_capture = {102, 97};
  Environment env = fresh_env(I, 2);
  EXPECT_NE(call_builtin(I, fact_arg(I, "a"), env), 0);
  EXPECT_EQ(bound_int(I, env, 0), 100);
  EXPECT_EQ(bound_int(I, env, 1), 100);
  EXPECT_EQ(t.session.drawing.point_count(), 1);
  EXPECT_EQ(t.session.drawing.items().back().kind, DRAW_DOT);
  EXPECT_EQ(t.session.drawing.items().size(), 5u);
}

// Before any capture, getp starts from (0, 0) and enters it as a new point. A second argument that
// is not a variable makes it fail.
TEST(Getp, BeforeAnyClickItStartsAtTheOriginAndAddsThePoint) {
  TestInterp t;
  t.start("a(getp(X, Y)).\nb(getp(X, 1)).\n");
  Interp& I = t.I;
  Environment env = fresh_env(I, 2);
  EXPECT_NE(call_builtin(I, fact_arg(I, "a"), env), 0);
  EXPECT_EQ(bound_int(I, env, 0), 0);
  EXPECT_EQ(bound_int(I, env, 1), 0);
  EXPECT_EQ(t.session.drawing.find_point(0, 0), 0);
  EXPECT_EQ(call_builtin(I, fact_arg(I, "b"), fresh_env(I, 1)), 0);
}

// With 300 points stored, a snap onto (2990, 50) still works. A capture needing a new point
// throws, and the message goes to the front end's error text, not the console.
TEST(Getp, ThreeHundredPointsAreTooManyForIt) {
  TestInterp t;
  t.start("a(getp(X, Y)).\n");
  Interp& I = t.I;
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(t.session.drawing.add_point(10 * i, 50));
  I.draw.last_capture = {2991, 52};
  Environment env = fresh_env(I, 2);
  EXPECT_NE(call_builtin(I, fact_arg(I, "a"), env), 0);
  EXPECT_EQ(bound_int(I, env, 0), 2990);
  const std::string before = output(t);
  I.draw.last_capture = {5, 60};
  EXPECT_TRUE(exhausts([&] { call_builtin(I, fact_arg(I, "a"), fresh_env(I, 2)); }));
  EXPECT_EQ(t.front_end.errors, "TOO MANY POINTS.\n");
  EXPECT_EQ(output(t), before);
}

}  // namespace
}  // namespace kvl

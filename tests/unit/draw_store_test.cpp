// The drawing store on its own: items in drawing order and their dump,
// removal by position, the three tables and their limits, and reading the
// items on another thread while they are appended.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "graphics/draw_store.h"

namespace kvl {
namespace {

// A new store has no items, dumps as an empty string, and all three of its tables are empty.
TEST(DrawStore, StartsEmpty) {
  DrawStore store;
  EXPECT_TRUE(store.items().empty());
  EXPECT_EQ(store.dump(), "");
  EXPECT_EQ(store.point_count(), 0);
  EXPECT_TRUE(store.regions().empty());
  EXPECT_TRUE(store.staffs().empty());
}

// Each dump line starts with the item's kind number and shows only the fields that kind uses. A
// line appended with a last argument of true is dumped as kind 2, "highlight", without style or
// shape. Pixels show only their width x height. Glyphs show only their anchor, for DRAW_CLEF and
// for a kind given as the bare number 13 alike.
TEST(DrawStore, DumpShowsEachKindWithTheFieldsItUses) {
  DrawStore store;
  const std::uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  store.append_line(1, 2, 3, 4, 0, 2, false);
  store.append_line(5, 6, 7, 8, -1, 0, true);
  store.append_text(10, 20, "abc");
  store.append_pen_line(-1, -2, 30, 40);
  store.append_pixels(50, 60, 3, 2, pixels);
  store.append_dot(7, 9);
  store.append_glyph(DRAW_CLEF, 100, 200);
  store.append_glyph(13, 110, 190);
  EXPECT_EQ(store.dump(),
            "1 line (1, 2)-(3, 4) style 0 shape 2\n"
            "2 highlight (5, 6)-(7, 8)\n"
            "4 text (10, 20) \"abc\"\n"
            "7 pen (-1, -2)-(30, 40)\n"
            "8 pixels (50, 60) 3x2\n"
            "9 dot (7, 9)\n"
            "10 glyph (100, 200)\n"
            "13 glyph (110, 190)\n");
}

// items() hands back whole DrawItem values. A line keeps its second corner in x1 and y1 along with
// its style and shape. A text keeps its string. A pixels item keeps a copy of its bytes.
TEST(DrawStore, ItemsCopyEveryField) {
  DrawStore store;
  const std::uint8_t pixels[4] = {7, 0, 3, 1};
  store.append_line(1, 2, 3, 4, -1, 0, false);
  store.append_text(5, 6, "x y");
  store.append_pixels(8, 9, 2, 2, pixels);
  const std::vector<DrawItem> items = store.items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, DRAW_LINE);
  EXPECT_EQ(items[0].x1, 3);
  EXPECT_EQ(items[0].y1, 4);
  EXPECT_EQ(items[0].style, -1);
  EXPECT_EQ(items[0].shape, 0);
  EXPECT_EQ(items[1].text, "x y");
  // For a pixels item, x1 and y1 hold the width and height (2x2 here), not a second corner.
  EXPECT_EQ(items[2].x1, 2);
  EXPECT_EQ(items[2].y1, 2);
  EXPECT_EQ(items[2].pixels, (std::vector<std::uint8_t>{7, 0, 3, 1}));
}

// Changing the caller's string after append_text leaves the stored text unchanged.
TEST(DrawStore, AppendedTextIsACopy) {
  DrawStore store;
  std::string text = "abc";
  store.append_text(0, 0, text);
  text[0] = 'z';
  EXPECT_EQ(store.items()[0].text, "abc");
}

// remove_at scans in drawing order and removes the first non-dot item whose anchor (x0, y0) equals
// the point. The dot at (10, 20) is skipped. The line, anchored at (0, 0), and the pen at (10, 21)
// never match. So the first call takes the text and the second takes the glyph. The third call
// finds nothing, returns false and leaves three items.
TEST(DrawStore, RemoveAtTakesTheFirstItemThereButNeverADot) {
  DrawStore store;
  store.append_dot(10, 20);
  store.append_line(0, 0, 5, 5, 0, 0, false);
  store.append_text(10, 20, "first");
  store.append_glyph(DRAW_CLEF, 10, 20);
  store.append_pen_line(10, 21, 0, 0);
  EXPECT_TRUE(store.remove_at(10, 20));
  EXPECT_EQ(store.dump(),
            "9 dot (10, 20)\n"
            "1 line (0, 0)-(5, 5) style 0 shape 0\n"
            "10 glyph (10, 20)\n"
            "7 pen (10, 21)-(0, 0)\n");
  EXPECT_TRUE(store.remove_at(10, 20));
  EXPECT_EQ(store.dump(),
            "9 dot (10, 20)\n"
            "1 line (0, 0)-(5, 5) style 0 shape 0\n"
            "7 pen (10, 21)-(0, 0)\n");
  EXPECT_FALSE(store.remove_at(10, 20));
  EXPECT_EQ(store.items().size(), 3u);
}

// Removing the last item or the only item works the same way, and a removal from an empty store
// returns false.
TEST(DrawStore, RemoveAtTheLastItemLeavesTheOthers) {
  DrawStore store;
  store.append_text(1, 1, "a");
  store.append_text(2, 2, "b");
  EXPECT_TRUE(store.remove_at(2, 2));
  EXPECT_EQ(store.dump(), "4 text (1, 1) \"a\"\n");
  EXPECT_TRUE(store.remove_at(1, 1));
  EXPECT_EQ(store.dump(), "");
  EXPECT_FALSE(store.remove_at(1, 1));
}

// Near means within 3 on each axis, and the first match in insertion order wins even when a later
// point is closer. For example, (103, 103) is 3 away from (100, 100) on both axes but only 1 and 2
// away from (102, 101), yet it returns 0. A difference of 4 on either axis misses, as with (106,
// 100), (100, 96) and (-9, 7).
TEST(DrawStore, PointTableFindsExactAndNearPointsInInsertionOrder) {
  DrawStore store;
  EXPECT_TRUE(store.add_point(100, 100));
  EXPECT_TRUE(store.add_point(102, 101));
  EXPECT_TRUE(store.add_point(-5, 7));
  EXPECT_EQ(store.point_count(), 3);
  EXPECT_EQ(store.find_point(102, 101), 1);
  // find_point matches exactly; (101, 101) is within one pixel of entry 1 and still gives -1.
  EXPECT_EQ(store.find_point(101, 101), -1);
  EXPECT_EQ(store.point_at(2).x, -5);
  EXPECT_EQ(store.point_at(2).y, 7);

  struct Case {
    int x, y;
    int expected;
  };
  const Case cases[] = {
      {100, 100, 0}, {103, 103, 0}, {97, 97, 0},  {104, 100, 1}, {105, 104, 1},
      {106, 100, -1}, {100, 96, -1}, {-8, 10, 2}, {-9, 7, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.find_near_point(c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
}

// The differences here span the whole int range: INT32_MAX - INT32_MIN does not fit in 32 bits.
// The far query must still miss and the query 3 away on each axis must still hit. A wrapped
// difference would break either answer.
TEST(DrawStore, NearPointDistanceDoesNotOverflow) {
  DrawStore store;
  store.add_point(INT32_MAX, INT32_MIN);
  EXPECT_EQ(store.find_near_point(INT32_MIN, INT32_MAX), -1);
  EXPECT_EQ(store.find_near_point(INT32_MAX - 3, INT32_MIN + 3), 0);
}

// Once a table is full, adding returns false and the count stays at the table size. Entries
// already stored stay findable.
TEST(DrawStore, TablesRefuseEntriesBeyondTheirSize) {
  DrawStore store;
  for (int i = 0; i < POINT_TABLE_SIZE; ++i) ASSERT_TRUE(store.add_point(i, -i));
  EXPECT_FALSE(store.add_point(-1, -1));
  EXPECT_EQ(store.point_count(), POINT_TABLE_SIZE);
  // Point i was stored as (i, -i), so the last entry is (POINT_TABLE_SIZE - 1, 1 -
  // POINT_TABLE_SIZE) at index POINT_TABLE_SIZE - 1.
  EXPECT_EQ(store.find_point(POINT_TABLE_SIZE - 1, 1 - POINT_TABLE_SIZE), POINT_TABLE_SIZE - 1);
  EXPECT_EQ(store.find_point(-1, -1), -1);

  for (int i = 0; i < REGION_TABLE_SIZE; ++i) ASSERT_TRUE(store.add_region({i, 0, i + 1, 1}));
  EXPECT_FALSE(store.add_region({0, 0, 1, 1}));
  EXPECT_EQ(store.regions().size(), static_cast<std::size_t>(REGION_TABLE_SIZE));

  for (int i = 0; i < STAFF_TABLE_SIZE; ++i) ASSERT_TRUE(store.add_staff(i, 2 * i));
  EXPECT_FALSE(store.add_staff(0, 0));
  const std::vector<Point> staffs = store.staffs();
  ASSERT_EQ(staffs.size(), static_cast<std::size_t>(STAFF_TABLE_SIZE));
  EXPECT_EQ(staffs.back().y, 2 * (STAFF_TABLE_SIZE - 1));
}

// The painter thread takes repeated snapshots while the main thread appends. A snapshot must never
// be shorter than the last one. Each newly seen item must have x0 equal to its index, so items
// show up in order and already filled in. Dots and texts alternate so that both kinds are read in
// flight.
TEST(DrawStore, ItemsCanBeReadWhileAnotherThreadAppends) {
  DrawStore store;
  constexpr int ITEM_COUNT = 100000;
  std::atomic<bool> done{false};
  // last_seen and grew_in_order are written only by the painter, and the main thread reads them
  // only after join().
  std::size_t last_seen = 0;
  bool grew_in_order = true;
  std::thread painter([&] {
    while (!done.load()) {
      const std::vector<DrawItem> items = store.items();
      if (items.size() < last_seen) grew_in_order = false;
      for (std::size_t i = last_seen; i < items.size(); ++i) {
        if (items[i].x0 != static_cast<int>(i)) grew_in_order = false;
      }
      last_seen = items.size();
    }
  });
  for (int i = 0; i < ITEM_COUNT; ++i) {
    if (i % 2) store.append_dot(i, 0);
    else store.append_text(i, 0, "t");
  }
  // The painter may stop before it sees the last appends, so the full count is checked on this
  // thread after join().
  done.store(true);
  painter.join();
  EXPECT_TRUE(grew_in_order);
  EXPECT_EQ(store.items().size(), static_cast<std::size_t>(ITEM_COUNT));
}

// A painter's copy takes only what was appended since, and starts again
// when an item was removed, so that it never shows a removed item or shifts.
TEST(DrawStore, UpdateCopyAppendsTheNewTailOrStartsAgainAfterARemoval) {
  // update_copy returns the index from which it refilled copy: 0 means it copied everything again.
  // removals is passed in on each call so the store can tell whether anything was removed since
  // the copy was made.
  DrawStore store;
  std::vector<DrawItem> copy;
  std::uint64_t removals = 0;
  store.append_dot(1, 1);
  store.append_dot(2, 2);
  EXPECT_EQ(store.update_copy(copy, removals), 0u);
  ASSERT_EQ(copy.size(), 2u);
  store.append_glyph(19, 3, 3);
  EXPECT_EQ(store.update_copy(copy, removals), 2u) << "only the new item";
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[2].kind, 19);
  EXPECT_EQ(store.update_copy(copy, removals), 3u) << "nothing new";

  // After the removal the store holds dot, dot, line, which is again three items. Taking only a
  // new tail would have kept the removed glyph at index 2, so the whole copy must be rebuilt.
  store.append_line(5, 5, 6, 6, 1, 0, false);
  ASSERT_TRUE(store.remove_at(3, 3));
  EXPECT_EQ(store.update_copy(copy, removals), 0u) << "copied again";
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[2].kind, DRAW_LINE);
  // staff_count follows the staff table and is unaffected by the items added and removed above.
  EXPECT_EQ(store.staff_count(), 0u);
  store.add_staff(0, 0);
  EXPECT_EQ(store.staff_count(), 1u);
}

}  // namespace
}  // namespace kvl

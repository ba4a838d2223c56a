// The type-ahead queue as the reader and the window's key handling use it.
#include <gtest/gtest.h>

#include "console/type_ahead.h"

namespace kvl {
namespace {

TEST(TypeAhead, TheReaderTakesOnlyTheFirstLine) {
  TypeAhead queue;
  EXPECT_FALSE(queue.take_first_line());
  queue.set("a\nb\n");
  EXPECT_EQ(queue.take_first_line(), "a");
  EXPECT_FALSE(queue.text());
  queue.set("");
  EXPECT_FALSE(queue.take_first_line());
}

TEST(TypeAhead, AKeyPressTypesUpToTheFirstLineFeed) {
  TypeAhead queue;
  std::string input = "typed";
  EXPECT_FALSE(queue.type_into(input));
  EXPECT_EQ(input, "typed");

  queue.set("a\nb");
  EXPECT_TRUE(queue.type_into(input));
  EXPECT_EQ(input, "a\n");
  EXPECT_EQ(queue.text(), "b");

  EXPECT_FALSE(queue.type_into(input));
  EXPECT_EQ(input, "b");
  EXPECT_FALSE(queue.text());
}

}  // namespace
}  // namespace kvl

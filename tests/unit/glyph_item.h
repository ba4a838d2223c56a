// A music glyph as a drawing item, for tests that build small scores by hand.
#pragma once

#include "graphics/draw_store.h"

namespace kvl::test {

inline DrawItem glyph(int kind, int x, int y) {
  DrawItem item;
  item.kind = kind;
  item.x0 = x;
  item.y0 = y;
  return item;
}

}  // namespace kvl::test

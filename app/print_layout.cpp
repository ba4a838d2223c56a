// Page breaks and strips for printing: see print_layout.h.
#include "app/print_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a break at y would cut a block in two.
bool cuts(const std::vector<QRect>& blocks, int y) {
  return std::any_of(blocks.begin(), blocks.end(),
                     [y](const QRect& block) { return block.top() < y && y <= block.bottom(); });
}

// The end of the band that starts at top and may be at most `room` high:
// the lowest row edge within reach that cuts nothing, or the full reach
// when every edge cuts something (a block taller than the page).
int bandEnd(const PrintContent& content, int top, int room) {
  const int reach = top + std::max(room, 1);
  if (reach >= content.size.height()) return content.size.height();
  const int pitch = std::max(content.rowPitch, 1);
  for (int edge = reach / pitch * pitch; edge > top; edge -= pitch)
    if (!cuts(content.blocks, edge)) return edge;
  return reach;
}

// How far right anything reaches within rows top to bottom.
int bandRight(const PrintContent& content, int top, int bottom) {
  int right = 0;
  for (const QRect& block : content.blocks)
    if (block.top() < bottom && block.bottom() >= top) right = std::max(right, block.right() + 1);
  return std::min(right, content.size.width());
}

}  // namespace

PrintLayout layOutPages(const PrintContent& content, QSize body, PrintFit fit) {
  PrintLayout layout;
  const int width = std::max(content.size.width(), 1);
  const int height = content.size.height();
  if (fit == PrintFit::FitWidth) {
    layout.scale = std::min(1.0, static_cast<double>(body.width()) / width);
    const int room = static_cast<int>(body.height() / layout.scale);
    for (int top = 0; top < height;) {
      const int end = bandEnd(content, top, room);
      layout.pages.push_back({{{QRect(0, top, width, end - top), QPoint(0, 0), false}}});
      top = end;
    }
    return layout;
  }

  // Strips end between characters of the console font, so that no letter
  // is cut at the right edge; the continuation strips leave room for a mark.
  const int column = std::max(content.columnWidth, 1);
  const int strip = std::max(column, (body.width() - CONTINUATION_GUTTER - content.textLeft) / column * column);
  // Strip i runs from edge(i) to edge(i + 1); the first also holds the
  // text's left margin.
  const auto edge = [&](int i) { return i == 0 ? 0 : content.textLeft + i * strip; };
  const auto stripsTo = [&](int right) {
    int count = 1;
    while (edge(count) < right) ++count;
    return count;
  };
  const int strips = stripsTo(width);
  const int room = std::max(content.rowPitch, body.height() / strips);
  PrintPage page;
  int used = 0;
  for (int top = 0; top < height;) {
    const int end = bandEnd(content, top, room);
    const int right = std::max(bandRight(content, top, end), 1);
    const int pieces = stripsTo(right);
    const int needed = pieces * (end - top);
    if (used > 0 && used + needed > body.height()) {
      layout.pages.push_back(std::move(page));
      page = PrintPage{};
      used = 0;
    }
    for (int piece = 0; piece < pieces; ++piece) {
      const int left = edge(piece);
      const int across = std::min(edge(piece + 1), width) - left;
      page.slices.push_back({QRect(left, top, across, end - top),
                             QPoint(piece == 0 ? 0 : CONTINUATION_GUTTER, used), piece > 0});
      used += end - top;
    }
    top = end;
  }
  if (!page.slices.empty()) layout.pages.push_back(std::move(page));
  return layout;
}

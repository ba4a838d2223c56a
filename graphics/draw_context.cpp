// Text written into the running drawing context.
#include "graphics/draw_context.h"

#include <cstring>

#include "core/front_end.h"
#include "toplevel/interp.h"

namespace kvl {

void draw_text_piece(Interp& I, const char* text) {
  const std::size_t length = std::strlen(text);
  I.session.drawing.append_text(I.draw.originX, I.draw.originY, text);
  I.draw.originX = offset(I.draw.originX, static_cast<int>(8 * length));
  I.front_end.drawing_changed();
}

}  // namespace kvl

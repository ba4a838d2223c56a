// The drawing context of the running action list and the state of click
// capture: interpreter state that the drawing built-ins share.
#pragma once

#include <cstdint>

#include "core/workspace.h"
#include "graphics/draw_store.h"

namespace kvl {

struct DrawContext {
  TermRef drawOwner = nullptr;    // point term of the running context, null outside one
  int originX = 0;                // origin of the running context
  int originY = 0;
  int penX = 0;                   // pen position relative to the origin
  int penY = 0;
  bool click_request = false;     // point capture asks the click step to run interval
  TermRef pending_image = nullptr; // image reference handed over by the grid editor
  Point last_capture{0, 0};       // where the last point capture ended; getp starts there
};

// Drawing coordinates add with 32-bit wrap-around, as the items store them.
inline int offset(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

struct Interp;

// Appends a piece of text at the origin of the running drawing context and
// moves the origin right by 8 pixels per character.
void draw_text_piece(Interp& I, const char* text);

}  // namespace kvl

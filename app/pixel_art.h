// Pictures drawn from tables rather than loaded from files: the 32 x 32 logo,
// the welcome screen's 100 x 200 picture, and the colours of pixel cells.
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>

// The product name in two lines of small pixel letters, blue with a white rim
// on a clear square.
const QImage& quenbelLogo();
// The picture under the welcome texts: white, with pale drawings between
// their rows.
const QImage& welcomePicture();
// The colour a pixel cell of the grid editor or of a pixel block is drawn in;
// codes 15 and up take the pen in use, which is black where cells are drawn.
QColor cellColour(std::uint8_t code);

// korvalen --picture: the drawing store painted offscreen on white and
// written as a PNG, SVG or PDF file, as the file's name ends.
#pragma once

#include <string>

namespace kvl {
class DrawStore;
}

namespace kvl::cli {

// Paints every item of the store on white into a PNG, SVG or PDF file at
// path (chosen by its extension, PNG for any other), just large
// enough to hold them with a small margin (a single white pixel when nothing
// is drawn). Starts Qt on its offscreen platform. False, with a message in
// error, when the picture cannot be made or written.
bool write_picture(const DrawStore& store, const std::string& path, std::string& error);

// Whether this build can paint pictures (it was built with Qt).
bool pictures_available();

}  // namespace kvl::cli

// The kinds of picture --picture writes, told apart by the file name's
// extension.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kvl::cli {

enum class PictureFormat { PNG, SVG, PDF };

// The format of `path` by its extension, in any letter case; PNG for any
// other name, as pictures were before there were other kinds (a device such
// as /dev/stdout has no extension).
inline PictureFormat picture_format(std::string_view path) {
  const auto ends_with = [&](std::string_view suffix) {
    return path.size() > suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if (ends_with(".svg")) return PictureFormat::SVG;
  if (ends_with(".pdf")) return PictureFormat::PDF;
  return PictureFormat::PNG;
}

}  // namespace kvl::cli

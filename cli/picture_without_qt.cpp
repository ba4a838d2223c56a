// A korvalen built without Qt paints no pictures: --picture is refused when
// the options are read.
#include "cli/picture.h"

namespace kvl::cli {

bool pictures_available() { return false; }

bool write_picture(const DrawStore&, const std::string&, std::string& error) {
  error = "this korvalen was built without Qt and cannot paint pictures";
  return false;
}

}  // namespace kvl::cli

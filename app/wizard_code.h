// The Wizard's clause skeletons: forty template lines with a function name
// filled in, appended to the recorded input lines so that saving the document
// writes them into the program file.
#pragma once

#include <string_view>

namespace kvl {

struct Session;

constexpr int WIZARD_NAME_MAX = 255;
constexpr int WIZARD_LINE_COUNT = 40;

void generate_wizard_code(Session& session, std::string_view name);

}  // namespace kvl

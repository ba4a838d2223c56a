/*
 * Turns a code page 932 line into the row the view paints and counts its columns by the same tab
 * and line-feed rules. It also cuts typed text short without splitting a double-byte character.
 */
#include "app/console_rows.h"

#include <algorithm>

#include "reader/text_encoding.h"

namespace {

constexpr std::size_t ROW_BUFFER_SIZE = 1024;

}  // namespace

QString displayRow(const std::string& text) {
  std::string row;
  for (char c : text) {
    if (c == '\n') continue;
    const std::size_t add = c == '\t' ? 8 : 1;
    // The test is >=, so a row holds at most 1,023 bytes; at 1,016 bytes a tab (1,016 + 8) already
    // ends it.
    if (row.size() + add >= ROW_BUFFER_SIZE) break;
    row.append(add, c == '\t' ? ' ' : c);
  }
  return QString::fromStdString(kvl::cp932_to_utf8(row));
}

int displayColumns(const std::string& text) {
  std::size_t columns = 0;
  for (char c : text) {
    if (c == '\n') continue;
    const std::size_t add = c == '\t' ? 8 : 1;
    if (columns + add >= ROW_BUFFER_SIZE) break;
    columns += add;
  }
  return static_cast<int>(columns);
}

std::string cutAtCharacter(const std::string& text, std::size_t max) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step = kvl::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return text.substr(0, std::min(i, text.size()));
}

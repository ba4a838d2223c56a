// Console rows as the view paints them, and the cut of a typed line to what
// the reader takes.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

// Tabs become 8 spaces, line feeds are dropped, every other byte stays; the
// row is cut where its 1,024-byte buffer would overflow. Code page 932 in.
QString displayRow(const std::string& text);
// The columns such a row takes: a byte is one column, so a double-byte
// character counts two, which is about its width in the font.
int displayColumns(const std::string& text);
// The longest prefix of at most max bytes that does not split a character.
std::string cutAtCharacter(const std::string& text, std::size_t max);

/*
 * Edits one typed line of code page 932 bytes around a caret kept at character starts, so moving,
 * deleting and jumping by words never split a double-byte character. Text is capped at MAX_BYTES.
 * killToEnd and killToStart keep what they cut in m_killed, and yank inserts it again at the
 * caret.
 */
#include "app/input_line.h"

#include "reader/text_encoding.h"

namespace {

std::size_t characterLength(const std::string& text, std::size_t at) {
  // A lead byte in the last position counts as one byte, so a line ending in half a character can
  // still be stepped over.
  return kvl::is_cp932_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

// Characters are found by walking from the start: a trail byte may look like
// a lead byte, so no walk backwards can tell where a character begins.
std::size_t InputLine::previousStart(std::size_t at) const {
  std::size_t start = 0;
  // With bytes A, lead, trail, B and at 3, the starts visited are 0 and 1, so the result is 1, the
  // start of the double-byte character.
  for (std::size_t i = 0; i < at; i += characterLength(m_text, i)) start = i;
  return start;
}

std::size_t InputLine::nextStart(std::size_t at) const {
  return at < m_text.size() ? at + characterLength(m_text, at) : at;
}

// Letters, digits, underscores and double-byte characters make words.
bool InputLine::wordByteAt(std::size_t at) const {
  const unsigned char c = static_cast<unsigned char>(m_text[at]);
  // Every byte from 0x80 up counts, trail bytes included; c | 0x20 folds upper-case letters onto
  // lower-case before the range test.
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

bool InputLine::insert(const std::string& bytes) {
  // Text that would pass MAX_BYTES is refused whole rather than cut, and false tells the caller.
  if (m_text.size() + bytes.size() > MAX_BYTES) return false;
  m_text.insert(m_caret, bytes);
  m_caret += bytes.size();
  return true;
}

void InputLine::backspace() {
  if (m_caret == 0) return;
  const std::size_t start = previousStart(m_caret);
  m_text.erase(start, m_caret - start);
  m_caret = start;
}

void InputLine::deleteForward() { m_text.erase(m_caret, nextStart(m_caret) - m_caret); }

void InputLine::left() {
  if (m_caret > 0) m_caret = previousStart(m_caret);
}

void InputLine::right() { m_caret = nextStart(m_caret); }

void InputLine::wordLeft() {
  while (m_caret > 0 && !wordByteAt(previousStart(m_caret))) left();
  while (m_caret > 0 && wordByteAt(previousStart(m_caret))) left();
}

// Skips non-word bytes first, then the word, so the caret ends just after the next word.
void InputLine::wordRight() {
  while (m_caret < m_text.size() && !wordByteAt(m_caret)) right();
  while (m_caret < m_text.size() && wordByteAt(m_caret)) right();
}

void InputLine::killToEnd() {
  if (m_caret == m_text.size()) return;
  m_killed = m_text.substr(m_caret);
  m_text.erase(m_caret);
}

void InputLine::killToStart() {
  if (m_caret == 0) return;
  m_killed = m_text.substr(0, m_caret);
  m_text.erase(0, m_caret);
  m_caret = 0;
}

// Goes through insert, so a kill longer than the room left is not inserted at all.
void InputLine::yank() { insert(m_killed); }

void InputLine::replace(const std::string& text) {
  m_text = text.substr(0, MAX_BYTES);
  // The caret goes to the end of the new text.
  m_caret = m_text.size();
}

// The typed line being edited, in code page 932, with its caret: moving by
// character and by word, deleting on either side, killing to either end and
// yanking back what was killed last. The caret never splits a double-byte
// character, and the line never grows past its buffer.
#pragma once

#include <cstddef>
#include <string>

class InputLine {
 public:
  // Bytes the line may hold (its buffer of 1,024 less the line end and NUL).
  static constexpr std::size_t MAX_BYTES = 1022;

  const std::string& text() const { return m_text; }
  std::size_t caret() const { return m_caret; }
  bool empty() const { return m_text.empty(); }

  // Inserts at the caret; false, and nothing inserted, when it would not fit.
  bool insert(const std::string& bytes);
  void backspace();
  void deleteForward();
  void left();
  void right();
  void home() { m_caret = 0; }
  void end() { m_caret = m_text.size(); }
  void wordLeft();
  void wordRight();
  void killToEnd();
  void killToStart();
  void yank();
  // Replaces the whole line (a recalled one), the caret at its end.
  void replace(const std::string& text);
  void clear() { replace(std::string()); }

 private:
  std::size_t previousStart(std::size_t at) const;
  std::size_t nextStart(std::size_t at) const;
  bool wordByteAt(std::size_t at) const;

  std::string m_text;
  std::size_t m_caret = 0;
  std::string m_killed;
};

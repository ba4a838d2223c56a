// The libedit line editor of the terminal front end. Characters are read
// here rather than by libedit, so that Ctrl+C can reach the line being edited
// through the interrupt pipe (cli/interrupts.h).
#include "cli/line_editor.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwchar>

#include "cli/completion.h"
#include "cli/history_file.h"
#include "cli/interrupts.h"

namespace kvl::cli {

namespace {

// The history file is written after this many lines as well as at the end, so
// that a crash loses little.
constexpr int HISTORY_SAVE_EVERY = 50;

// Sent to the editor in place of a key when Ctrl+C arrives at the prompt.
constexpr wchar_t CLEAR_KEY = 3;

LineEditor* editor_of(EditLine* el) {
  void* data = nullptr;
  el_get(el, EL_CLIENTDATA, &data);
  return static_cast<LineEditor*>(data);
}

}  // namespace

LineEditor::LineEditor(std::function<std::vector<std::string>()> names) : names_(std::move(names)) {
  // libedit reads and shows characters in the terminal's encoding.
  std::setlocale(LC_CTYPE, "");
  history_ = history_init();
  HistEvent event;
  history(history_, &event, H_SETSIZE, static_cast<int>(HISTORY_MAX));
  history(history_, &event, H_SETUNIQUE, 1);
  history_path_ = history_path();
  for (const std::string& line : load_history(history_path_)) history(history_, &event, H_ENTER, line.c_str());

  el_ = el_init("korvalen", stdin, stderr, stderr);
  el_set(el_, EL_CLIENTDATA, this);
  el_set(el_, EL_EDITOR, "emacs");
  el_set(el_, EL_PROMPT, &LineEditor::prompt_of);
  el_set(el_, EL_HIST, history, history_);
  el_set(el_, EL_GETCFN, &LineEditor::read_char);
  // The wide form keeps our static names; the narrow one copies them and
  // libedit never frees the copies.
  el_wset(el_, EL_ADDFN, L"korvalen-complete", L"Complete a name", &LineEditor::complete);
  el_wset(el_, EL_ADDFN, L"korvalen-clear-line", L"Start the line afresh", &LineEditor::clear_line);
  el_set(el_, EL_BIND, "^I", "korvalen-complete", nullptr);
  el_set(el_, EL_BIND, "^C", "korvalen-clear-line", nullptr);
  // The keys of other interpreters' prompts where libedit's emacs map differs.
  el_set(el_, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  el_set(el_, EL_BIND, "^W", "ed-delete-prev-word", nullptr);
  el_set(el_, EL_BIND, "^U", "vi-kill-line-prev", nullptr);
  for (const char* home : {"\033[H", "\033OH", "\033[1~", "\033[7~"}) el_set(el_, EL_BIND, home, "ed-move-to-beg", nullptr);
  for (const char* end : {"\033[F", "\033OF", "\033[4~", "\033[8~"}) el_set(el_, EL_BIND, end, "ed-move-to-end", nullptr);
  el_set(el_, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
  // The user's own ~/.editrc has the last word.
  el_source(el_, nullptr);
}

LineEditor::~LineEditor() {
  save_history();
  el_end(el_);
  history_end(history_);
}

std::optional<std::string> LineEditor::read_line(const std::string& prompt) {
  prompt_ = prompt;
  take_line_interrupt();
  int count = 0;
  const char* line = el_gets(el_, &count);
  if (!line || count <= 0) {
    // Ctrl+D on an empty line: the session ends on a line of its own.
    std::fputs("\n", stderr);
    return std::nullopt;
  }
  std::string text(line, static_cast<std::size_t>(count));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  add_to_history(text);
  return text;
}

void LineEditor::add_to_history(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  {
    std::lock_guard<std::mutex> lock(history_mutex_);
    HistEvent event;
    history(history_, &event, H_ENTER, line.c_str());
  }
  if (++unsaved_lines_ >= HISTORY_SAVE_EVERY) save_history();
}

void LineEditor::save_history() {
  if (history_path_.empty()) return;
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(history_mutex_);
    HistEvent event;
    // From the oldest entry to the newest.
    for (int found = history(history_, &event, H_LAST); found != -1; found = history(history_, &event, H_PREV))
      lines.emplace_back(event.str);
    unsaved_lines_ = 0;
  }
  cli::save_history(history_path_, lines);
}

int LineEditor::read_char(EditLine*, wchar_t* out) {
  std::mbstate_t state{};
  for (;;) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {line_interrupt_fd(), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (watched[1].revents & POLLIN) {
      take_line_interrupt();
      *out = CLEAR_KEY;
      return 1;
    }
    char byte;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? 0 : -1;
    const std::size_t decoded = std::mbrtowc(out, &byte, 1, &state);
    if (decoded == static_cast<std::size_t>(-2)) continue;  // more bytes of one character follow
    if (decoded == static_cast<std::size_t>(-1)) {
      // A byte that is no character of the terminal's encoding is taken as it stands.
      state = {};
      *out = static_cast<unsigned char>(byte);
    }
    return 1;
  }
}

const char* LineEditor::prompt_of(EditLine* el) { return editor_of(el)->prompt_.c_str(); }

unsigned char LineEditor::complete(EditLine* el, int) {
  const LineInfo* info = el_line(el);
  const std::string_view before(info->buffer, static_cast<std::size_t>(info->cursor - info->buffer));
  const std::size_t start = word_start(before, before.size());
  const std::vector<std::string> names = editor_of(el)->names_();
  const Completion completion = complete_word(before.substr(start), names);
  if (!completion.added.empty()) {
    el_insertstr(el, completion.added.c_str());
    return CC_REFRESH;
  }
  if (completion.choices.empty()) return CC_REFRESH_BEEP;
  std::string shown = "\n";
  for (const std::string& choice : completion.choices) shown += choice + "  ";
  shown += "\n";
  std::fputs(shown.c_str(), stderr);
  return CC_REDISPLAY;
}

unsigned char LineEditor::clear_line(EditLine* el, int) {
  const LineInfo* info = el_line(el);
  el_cursor(el, static_cast<int>(info->lastchar - info->cursor));
  el_deletestr(el, static_cast<int>(info->lastchar - info->buffer));
  std::fputs("\n", stderr);
  return CC_REDISPLAY;
}

}  // namespace kvl::cli

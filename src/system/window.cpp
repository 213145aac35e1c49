#include "system/window.h"

#include <string>

namespace hexnote {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A character that may continue a file name next to the one looked for:
// letters and digits of any script (every byte outside ASCII counts) and
// the punctuation names are commonly made of. Blanks, folder separators,
// quotation marks, brackets and "*" or ":" end a name in a title.
bool continues_name(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("._-~$#@!%&+=^`").find(c) != std::string_view::npos;
}

// Whether `word` stands at `at` in `title`, in any case, as a word of its own.
bool word_at(std::string_view title, std::size_t at, std::string_view word) {
  if (at + word.size() > title.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(title[at + i]) != lower(word[i])) return false;
  }
  if (at > 0 && continues_name(title[at - 1])) return false;
  const std::size_t end = at + word.size();
  return end == title.size() || !continues_name(title[end]);
}

}  // namespace

bool title_shows_file(std::string_view title, std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::string_view stem = file_name.substr(0, dot == 0 ? file_name.size() : dot);
  if (stem.empty()) return false;
  // Every place the stem starts: a longer name may stand before the one
  // looked for ("xjgethexdump.txt.bak - jgethexdump.txt").
  for (std::size_t at = 0; at + stem.size() <= title.size(); ++at) {
    if (word_at(title, at, file_name) || word_at(title, at, stem)) return true;
  }
  return false;
}

EditorReturn follow_editor_windows(std::chrono::steady_clock::duration ran_for, bool seen_while_running,
                                   const std::function<WindowsShowing()>& showing_now,
                                   const std::function<void()>& pause) {
  // An editor whose window came and went with it has waited for the user,
  // however fast that was: a window still open now is another run's.
  if (seen_while_running) return EditorReturn::kClosed;
  const bool quick = ran_for < kQuickReturn;
  // How many windows of the followed kind, or of a surer one, show the
  // file: 1 the editor's, 2 also those of processes that appeared with it,
  // 3 any. After a slow return, only the editor's own can be its.
  const auto count = [](const WindowsShowing& windows, int kind) {
    return windows.editors + (kind >= 2 ? windows.appeared : 0) + (kind >= 3 ? windows.others : 0);
  };
  const auto surest = [quick](const WindowsShowing& windows) {
    if (windows.editors > 0) return 1;
    if (!quick) return 0;
    if (windows.appeared > 0) return 2;
    return windows.others > 0 ? 3 : 0;
  };
  int kind = surest(showing_now());
  if (kind == 0 && quick) {
    for (auto searched = std::chrono::steady_clock::duration::zero(); kind == 0 && searched < kWindowSearch;
         searched += kWindowPollInterval) {
      pause();
      kind = surest(showing_now());
    }
  }
  if (kind != 0) {
    while (count(showing_now(), kind) > 0) pause();
    return EditorReturn::kWindowClosed;
  }
  if (ran_for < kReturnAtOnce) return EditorReturn::kAtOnce;
  return EditorReturn::kClosed;
}

}  // namespace hexnote

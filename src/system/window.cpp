#include "system/window.h"

namespace hexnote {
EditorReturn follow_editor_windows(std::chrono::steady_clock::duration ran_for, bool seen_while_running,
                                   const std::function<std::size_t()>& showing_now,
                                   const std::function<void()>& pause) {
  const bool quick = ran_for < kQuickReturn;
  bool found = showing_now() > 0;
  // An editor whose window came and went with it has waited for the user,
  // however fast that was; only a quick return without one is looked after.
  if (!found && quick && !seen_while_running) {
    for (auto searched = std::chrono::steady_clock::duration::zero(); !found && searched < kWindowSearch;
         searched += kWindowPollInterval) {
      pause();
      found = showing_now() > 0;
    }
  }
  if (found) {
    while (showing_now() > 0) pause();
    return EditorReturn::kWindowClosed;
  }
  if (ran_for < kReturnAtOnce && !seen_while_running) return EditorReturn::kAtOnce;
  return EditorReturn::kClosed;
}

}  // namespace hexnote

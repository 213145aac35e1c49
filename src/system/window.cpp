#include "system/window.h"

namespace hexnote {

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

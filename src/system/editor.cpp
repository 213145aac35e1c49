/*
 * Splits a command line at its first blank into editor and file, and judges how a hand-off ended
 * once the editor has returned.
 */
#include "system/editor.h"

#include <thread>

namespace hexnote {

std::string editor_of(const std::string& command_line) { return command_line.substr(0, command_line.find(' ')); }

std::string file_of(const std::string& command_line) {
  const std::size_t blank = command_line.find(' ');
  // Only the first blank splits: "notepad a b.txt" gives "a b.txt".
  return blank == std::string::npos ? std::string() : command_line.substr(blank + 1);
}

EditorReturn after_editor_returned(std::chrono::steady_clock::duration ran_for, bool window_seen_while_running,
                                   const EditorWindows& windows) {
  // Here the running time alone decides, and a run of exactly kReturnAtOnce counts as closed.
  if (!kEditorWindowsCanBeSeen) return ran_for < kReturnAtOnce ? EditorReturn::kAtOnce : EditorReturn::kClosed;
  return follow_editor_windows(
      ran_for, window_seen_while_running, [&windows] { return windows.showing_now(); },
      [] { std::this_thread::sleep_for(kWindowPollInterval); });
}

}  // namespace hexnote

// The editor's windows: an editor that returns at once may still show the
// exchange file in a window of its own, and the run then follows that
// window instead of the editor's process.
#ifndef HEXNOTE_SYSTEM_WINDOW_H_
#define HEXNOTE_SYSTEM_WINDOW_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexnote {

// How a hand-off to the editor ended.
enum class EditorReturn {
  kClosed,        // the editor returned when the user was done with it
  kWindowClosed,  // it returned at once; the window it left is closed now
  kAtOnce,        // it returned within about a second and left no window
};

// The windows that show the exchange file at one look, by how surely they
// are the run's editor's. A window that showed the name before the editor
// started is in none of them.
struct WindowsShowing {
  // Of the editor's own process or of one it started.
  std::size_t editors = 0;
  // Of a process that appeared after the editor started, where no process
  // the editor started still runs (an app that the editor handed the file
  // to, which runs on its own).
  std::size_t appeared = 0;
  // Of an older process, where no process the editor started still runs: a
  // tabbed app that holds every document in one process.
  std::size_t others = 0;
};

// The windows of one hand-off to the editor, on the screen. Where windows
// cannot be looked at (POSIX systems), none ever shows the file.
class EditorWindows {
 public:
  // Notes the windows that show `file` (its last part counts) now, before
  // the editor starts: none of them is ever taken for the editor's.
  explicit EditorWindows(std::string_view file);

  // Tells which process the editor runs in: on Windows, the handle of its
  // process, which must stay open while windows are looked at.
  void editor_started(std::intptr_t process);

  // The visible top-level windows, other than the program's own console,
  // whose titles show the file now.
  WindowsShowing showing_now() const;

 private:
  std::string file_name_;
  std::vector<std::uintptr_t> shown_before_;
  // The editor's process, where windows can be seen (Windows).
  [[maybe_unused]] std::uint32_t editor_id_ = 0;
  [[maybe_unused]] std::uint64_t editor_start_ = 0;  // the system's time of its creation
};

// Whether EditorWindows can see windows on this platform at all.
extern const bool kEditorWindowsCanBeSeen;

// How long apart the editor's windows are looked at.
inline constexpr std::chrono::milliseconds kWindowPollInterval{200};

// An editor that returns sooner than this may have left a window.
inline constexpr std::chrono::seconds kQuickReturn{3};

// How long a window is looked for after a quick return: an app may take
// that long to show the file.
inline constexpr std::chrono::seconds kWindowSearch{3};

// An editor that returns sooner than this cannot have been used.
inline constexpr std::chrono::seconds kReturnAtOnce{1};

// After the editor's process has returned, having run for `ran_for`: an
// editor whose own window was `seen_while_running` waited for the user, and
// no window is followed. Otherwise follows the windows that `showing_now`
// counts, waiting `pause` between looks, until the last one is gone: after
// a quick return, the editor's own if it has any, else those of processes
// that appeared with it, else the others, first looking for one for
// kWindowSearch; after a slow return, the editor's own alone. Tells how
// the hand-off ended.
EditorReturn follow_editor_windows(std::chrono::steady_clock::duration ran_for, bool seen_while_running,
                                   const std::function<WindowsShowing()>& showing_now,
                                   const std::function<void()>& pause);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_WINDOW_H_

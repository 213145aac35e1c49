// The editor's windows: an editor that returns at once may still show the
// exchange file in a window of its own, and the run then follows that
// window instead of the editor's process.
#ifndef HEXNOTE_SYSTEM_WINDOW_H_
#define HEXNOTE_SYSTEM_WINDOW_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace hexnote {

// How a hand-off to the editor ended.
enum class EditorReturn {
  kClosed,        // the editor returned when the user was done with it
  kWindowClosed,  // it returned at once; the window it left is closed now
  kAtOnce,        // it returned within about a second and left no window
};

// How many visible top-level windows, other than the program's own console,
// have a title that shows `file_name` now. Always 0 where windows cannot be
// looked at (POSIX systems).
std::size_t windows_showing(std::string_view file_name);

// Whether windows_showing() can see windows on this platform at all.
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

// After the editor's process has returned, having run for `ran_for`:
// follows the windows that `showing_now` counts, waiting `pause` between
// looks, until the last one is gone; after a quick return where no window
// was `seen_while_running`, first looks for one for kWindowSearch. Tells
// how the hand-off ended.
EditorReturn follow_editor_windows(std::chrono::steady_clock::duration ran_for, bool seen_while_running,
                                   const std::function<std::size_t()>& showing_now,
                                   const std::function<void()>& pause);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_WINDOW_H_

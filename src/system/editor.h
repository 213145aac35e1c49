// Handing an exchange file to the user's editor.
#ifndef HEXNOTE_SYSTEM_EDITOR_H_
#define HEXNOTE_SYSTEM_EDITOR_H_

#include <chrono>
#include <string>

#include "system/status.h"
#include "system/window.h"

namespace hexnote {

// The user at the editor. Abstract so that a run can be tested without one.
class Editor {
 public:
  virtual ~Editor() = default;

  // Runs `command_line` in the folder `folder` (the run's private folder,
  // which holds the command line's file) and returns once the user has
  // closed the editor, or the window it left showing the file; `how` tells
  // which, or that it returned at once and left none. An interrupt
  // meanwhile ends the editor too. Fails, naming the editor, when it cannot
  // be found or started, and on POSIX systems when it ends with a non-zero
  // status or by a signal, the way an editor says "abandon this".
  virtual Status hand_off_to_editor(const std::string& command_line, const std::string& folder,
                                    EditorReturn& how) = 0;
};

// Starts the command line's program, looked up along the absolute folders of
// the command search path but never in the current folder, with no command
// processor in between (on Windows, a batch file runs in cmd.exe).
class SystemEditor final : public Editor {
 public:
  Status hand_off_to_editor(const std::string& command_line, const std::string& folder, EditorReturn& how) override;
};

// The program a command line starts: its first word.
std::string editor_of(const std::string& command_line);

// The file a command line hands the editor: what follows the first word.
std::string file_of(const std::string& command_line);

// How a hand-off ended, once its editor has returned after `ran_for`:
// where windows can be seen, after following those of `windows` that show
// its file (see follow_editor_windows); `window_seen_while_running` tells
// whether one of the editor's own did while it ran.
EditorReturn after_editor_returned(std::chrono::steady_clock::duration ran_for, bool window_seen_while_running,
                                   const EditorWindows& windows);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EDITOR_H_

// Handing an exchange file to the user's editor.
#ifndef HEXNOTE_SYSTEM_EDITOR_H_
#define HEXNOTE_SYSTEM_EDITOR_H_

#include <string>

#include "system/status.h"

namespace hexnote {

// The user at the editor. Abstract so that a run can be tested without one.
class Editor {
 public:
  virtual ~Editor() = default;

  // Runs `command_line` and returns once the user has closed the editor.
  // Fails, naming the editor, when it cannot be found or started, and on
  // POSIX systems when it ends with a non-zero status or by a signal, the
  // way an editor says "abandon this".
  virtual Status hand_off_to_editor(const std::string& command_line) = 0;
};

// Starts the command line's program, looked up along the absolute folders of
// the command search path but never in the current folder, with no command
// processor in between (on Windows, a batch file runs in cmd.exe).
class SystemEditor final : public Editor {
 public:
  Status hand_off_to_editor(const std::string& command_line) override;
};

// The program a command line starts: its first word.
std::string editor_of(const std::string& command_line);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EDITOR_H_

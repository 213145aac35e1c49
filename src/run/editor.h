// Handing an exchange file to the user's editor.
#ifndef HEXNOTE_RUN_EDITOR_H_
#define HEXNOTE_RUN_EDITOR_H_

#include <string>

namespace hexnote {

// The user at the editor. Abstract so that a run can be tested without one.
class Editor {
 public:
  virtual ~Editor() = default;

  // Runs `command_line` and returns once the user has closed the editor. An
  // editor that cannot be started returns at once; nothing is reported.
  virtual void hand_off_to_editor(const std::string& command_line) = 0;
};

// Runs the command line through the platform's command processor.
class CommandProcessorEditor final : public Editor {
 public:
  void hand_off_to_editor(const std::string& command_line) override;
};

}  // namespace hexnote

#endif  // HEXNOTE_RUN_EDITOR_H_

#include "run/editor.h"

#include <cstdlib>

namespace hexnote {

void CommandProcessorEditor::hand_off_to_editor(const std::string& command_line) {
  // Whether the editor could be started is not examined: the run looks at
  // the exchange file itself afterwards.
  [[maybe_unused]] const int status = std::system(command_line.c_str());
}

}  // namespace hexnote

#include "system/editor.h"

namespace hexnote {

std::string editor_of(const std::string& command_line) { return command_line.substr(0, command_line.find(' ')); }

}  // namespace hexnote

/*
 * Supplies the POSIX answers to the platform questions: no extra help word, notes about the
 * editor, and a name check.
 */
#include "system/platform.h"

#include <sys/stat.h>

namespace hexnote {

std::string_view platform_help_word() { return {}; }

std::string_view platform_usage_notes() {
  return "\"notepad\" must be on the command search path: hexnote ships a stand-in for\n"
         "it in share/hexnote/ under its install prefix (/usr/share/hexnote/notepad\n"
         "from the package) that opens $VISUAL, $EDITOR, nano or vi.\n"
         "More: \"man hexnote\", and share/doc/hexnote/README.md there.\n";
}

bool name_exists(const std::string& name) {
  struct stat status;
  // lstat looks at a link itself, so a dangling link still counts as existing.
  return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace hexnote

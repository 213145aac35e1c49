/*
 * Gives fixed wording for Windows: documents are named by their place beside hexnote.exe, without
 * looking whether they are there.
 */
#include "system/usage_words.h"

namespace hexnote {

std::string_view platform_help_word() { return "/?"; }

std::string platform_usage_notes() {
  return "\"notepad\" is Windows Notepad. hexnote /? also gives this text.\n"
         "\n"
         "More: README.txt beside hexnote.exe.\n";
}

std::string platform_licence_place() { return "LICENSE.txt beside hexnote.exe"; }

}  // namespace hexnote

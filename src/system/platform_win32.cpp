/*
 * Supplies the Windows help word, usage notes and licence place as fixed texts, and checks names
 * through their file attributes.
 */
#include "system/platform.h"

#include <windows.h>

#include "system/files_win32.h"
#include "system/wide_win32.h"

namespace hexnote {

std::string_view platform_help_word() { return "/?"; }

std::string platform_usage_notes() {
  return "\"notepad\" is Windows Notepad. hexnote /? also gives this text.\n"
         "\n"
         "More: README.txt beside hexnote.exe.\n";
}

std::string_view platform_licence_place() { return "LICENSE.txt beside hexnote.exe"; }

bool name_exists(const std::string& name) {
  // Folders count as well; any failure to get attributes reads as absent.
  return ::GetFileAttributesW(native_path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace hexnote

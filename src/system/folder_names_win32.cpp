/*
 * Supplies the Windows separators and the current folder's path in UTF-8.
 */
#include <windows.h>

#include <string>

#include "system/folder_names.h"
#include "system/wide_win32.h"

namespace hexnote {

const std::string_view kFolderSeparators = "/\\:";

std::string current_folder_name() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return ".";
  std::wstring path(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, path.data());
  // Only the first size counts the ending null; reaching it means the path grew meanwhile.
  if (length == 0 || length >= size) return ".";
  path.resize(length);
  return utf8_of_wide(path);
}

}  // namespace hexnote

/*
 * Supplies the POSIX separator and the current folder's path.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/folder_names.h"

namespace hexnote {

const std::string_view kFolderSeparators = "/";

std::string current_folder_name() {
  std::string path(4096, '\0');
  // ERANGE means the buffer is too small, so it doubles.
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

}  // namespace hexnote

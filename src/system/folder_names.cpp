/*
 * Splits the folder off a name at its last separator and words it for messages.
 */
#include "system/folder_names.h"

namespace hexnote {

std::string folder_named(const std::string& name) {
  std::string_view folder = folder_of(name);
  // "a/b/" is named "a/b", while a lone "/" stays whole.
  if (folder.size() > 1) return std::string(folder.substr(0, folder.size() - 1));
  if (!folder.empty()) return std::string(folder);
  return current_folder_name();
}

std::string_view folder_of(std::string_view name) {
  const std::size_t last = name.find_last_of(kFolderSeparators);
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

}  // namespace hexnote

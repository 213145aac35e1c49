/*
 * Cuts names at either slash by scanning, without copying characters: the views returned are valid
 * only while the characters of the name passed in are.
 */
#include "base/path_parts.h"

namespace hexnote {

std::vector<std::string_view> path_parts(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = start;
    while (end < name.size() && !is_folder_separator(name[end])) ++end;
    parts.push_back(name.substr(start, end - start));
    // The test follows the push, so a trailing separator still yields its empty part.
    if (end == name.size()) return parts;
    start = end + 1;
  }
}

std::string_view last_path_part(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && !is_folder_separator(name[start - 1])) --start;
  return name.substr(start);
}

}  // namespace hexnote

// What a folder lets be done on Linux: its attributes, which statx() shows.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "system/file_entries.h"
#include "system/folder_names.h"

namespace hexnote {

bool in_append_only_folder(const std::string& name) {
  const std::string folder(folder_of(name));
  struct statx info;
  if (::statx(AT_FDCWD, folder.empty() ? "." : folder.c_str(), 0, STATX_BASIC_STATS, &info) != 0) return false;
  return (info.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (info.stx_attributes & STATX_ATTR_APPEND) != 0;
}

}  // namespace hexnote

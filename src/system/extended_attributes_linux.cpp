#include "system/extended_attributes_linux.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>

namespace hexnote {

bool read_attribute(const char* path, int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = path != nullptr ? ::lgetxattr(path, name, nullptr, 0) : ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = path != nullptr ? ::lgetxattr(path, name, value.data(), value.size())
                                        : ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    // Grown since its size was asked for: ask again.
    if (errno != ERANGE) return false;
  }
}

// The names of the extended attributes of `path` that this process may see;
// none where the file system has none.
std::vector<std::string> attribute_names(const char* path) {
  std::string names;
  for (;;) {
    const ssize_t size = ::llistxattr(path, nullptr, 0);
    if (size <= 0) return {};
    names.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::llistxattr(path, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return {};
  }
  std::vector<std::string> list;
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    list.emplace_back(names, start, end - start);
    start = end + 1;
  }
  return list;
}

}  // namespace hexnote

// Files without a name until they are complete, on Linux: O_TMPFILE, named
// by linkat() through the file itself or, unprivileged, through /proc.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "system/folder_names.h"
#include "system/creation_mode_posix.h"
#include "system/os_error.h"
#include "system/output_file.h"

namespace hexnote {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Status OutputFile::create_unnamed(const std::string& beside, bool& unsupported, NewFileAccess access) {
  unsupported = false;
  // Naming the file later takes /proc, unless the process is privileged.
  if (::access("/proc/self/fd", F_OK) != 0) {
    unsupported = true;
    return os_error(beside, errno);
  }
  const std::string folder(folder_of(beside));
  prepare(beside);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY,
                        creation_mode(access));
  if (fd < 0) {
    // A file system, or a kernel, without unnamed files.
    unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return os_error(beside, errno);
  }
  adopt(fd);
  unnamed_ = true;
  access_ = access;
  return {};
}

Status OutputFile::link_as(const std::string& name, bool& name_taken) {
  const int fd = fd_of(handle_);
  int linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
  // Without the privilege that takes, by the file's name under /proc.
  if (linked != 0 && errno == ENOENT) {
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    linked = ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  }
  if (linked != 0) {
    name_taken = errno == EEXIST;
    return os_error(name, errno);
  }
  name_ = name;
  unnamed_ = false;
  return {};
}

}  // namespace hexnote

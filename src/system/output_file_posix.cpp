// Writing files on POSIX systems: names are used as they stand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "system/creation_mode_posix.h"
#include "system/os_error.h"
#include "system/output_file.h"

namespace hexnote {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Status OutputFile::open_handle(const std::string& name, bool& name_taken, NewFileAccess access) {
  // A private file stays so until it is complete: it may hold what its
  // owner's permissions keep from others.
  prepare(name);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, creation_mode(access));
  if (fd < 0) {
    name_taken = errno == EEXIST;
    return os_error(name, errno);
  }
  adopt(fd);
  access_ = access;
  return {};
}

Status OutputFile::write_through(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = ::write(fd_of(handle_), bytes, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return os_error(name_, errno);
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return {};
}

Status OutputFile::close_handle() {
  Status status;
  if (::close(fd_of(handle_)) != 0) status = os_error(name_, errno);
  handle_ = -1;
  return status;
}

Status OutputFile::sync_handle() {
  if (::fsync(fd_of(handle_)) != 0) return os_error(name_, errno);
  return {};
}

}  // namespace hexnote

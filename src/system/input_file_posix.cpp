// Reading files on POSIX systems: names are used as they stand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "system/input_file.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

InputFile::~InputFile() {
  if (handle_ != -1) ::close(fd_of(handle_));
}

Status InputFile::open(const std::string& name) { return open_file(name, false); }

Status InputFile::open_own(const std::string& name) { return open_file(name, true); }

Status InputFile::open_file(const std::string& name, bool own) {
  name_ = name;
  // O_NONBLOCK keeps a pipe from blocking the open; it is refused below.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (own ? O_NOFOLLOW : 0));
  if (fd < 0) {
    // Kept at once, since the lstat below may overwrite errno.
    const int error = errno;
    // O_NOFOLLOW makes the open fail with ELOOP when the last part of the name is a link.
    if (own && error == ELOOP) return Status::error(name, "a link stands at this name now; it is not followed");
    // A socket cannot be opened, which the system words as if no device
    // answered.
    struct stat info;
    if (error == ENXIO && ::lstat(name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      return Status::error(name, "not a regular file (a socket)");
    }
    return os_error(name, error);
  }
  struct stat info;
  Status status;
  // Asks about the open descriptor, not the name, so the file checked is the one read even if the
  // name is given to another meanwhile.
  if (::fstat(fd, &info) != 0) {
    status = os_error(name, errno);
  } else if (own && info.st_uid != ::geteuid()) {
    status = Status::error(name, "another user's file stands at this name now; it is not read");
  } else if (S_ISDIR(info.st_mode)) {
    // A folder opens for reading without an error, so it is refused here.
    status = os_error(name, EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    status = Status::error(name, "not a regular file");
  }
  if (!status.ok()) {
    ::close(fd);
    return status;
  }
  // Stored only after every check, so the destructor never closes a descriptor already closed
  // above.
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

Status InputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  if (stream_) return read_stream(buffer, capacity, count);
  count = 0;
  // One call may give less than asked: for 10 bytes it may give 4, and the next goes on at buffer
  // + 4 for the other 6.
  while (count < capacity) {
    const ssize_t got = ::read(fd_of(handle_), buffer + count, capacity - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error(name_, errno);
    }
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  return {};
}

Status InputFile::rewind() {
  // For a stream with no file opened, handle_ is -1 and lseek fails, which is the failure
  // promised.
  if (::lseek(fd_of(handle_), 0, SEEK_SET) != 0) return os_error(name_, errno);
  return {};
}

// Device and inode together identify a file. stat follows links, so a link to this file counts as
// the same; a failed call gives false.
bool InputFile::is_same_file_as(const std::string& other) const {
  struct stat mine;
  struct stat theirs;
  return ::fstat(fd_of(handle_), &mine) == 0 && ::stat(other.c_str(), &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace hexnote

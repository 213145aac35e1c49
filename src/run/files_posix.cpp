// File access on POSIX systems: names are used as they stand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run/files.h"

namespace hexnote {
namespace {

Status os_error(const std::string& what, int error) { return Status::error(what, std::strerror(error)); }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

InputFile::~InputFile() {
  if (handle_ != -1) ::close(fd_of(handle_));
}

Status InputFile::open(const std::string& name) {
  name_ = name;
  // O_NONBLOCK keeps a pipe from blocking the open; it is refused below.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return os_error(name, errno);
  struct stat info;
  Status status;
  if (::fstat(fd, &info) != 0) {
    status = os_error(name, errno);
  } else if (S_ISDIR(info.st_mode)) {
    status = os_error(name, EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    status = Status::error(name, "not a regular file");
  }
  if (!status.ok()) {
    ::close(fd);
    return status;
  }
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

Status InputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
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

bool InputFile::is_same_file_as(const std::string& other) const {
  struct stat mine;
  struct stat theirs;
  return ::fstat(fd_of(handle_), &mine) == 0 && ::stat(other.c_str(), &theirs) == 0 &&
         same_inode(mine, theirs);
}

Status OutputFile::open_handle(const std::string& name, bool only_new, bool& name_taken) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (only_new ? O_EXCL : O_TRUNC);
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    name_taken = only_new && errno == EEXIST;
    return os_error(name, errno);
  }
  name_ = name;
  handle_ = fd;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  buffered_ = 0;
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

Status OutputFile::close_handle(bool durable) {
  Status status;
  if (durable && ::fsync(fd_of(handle_)) != 0) status = os_error(name_, errno);
  if (::close(fd_of(handle_)) != 0 && status.ok()) status = os_error(name_, errno);
  handle_ = -1;
  return status;
}

Status delete_file(const std::string& name) {
  if (::unlink(name.c_str()) == 0 || errno == ENOENT) return {};
  return os_error(name, errno);
}

bool names_same_file(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         same_inode(first, second);
}

Status check_replaceable(const std::string& target) {
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0) {
    // A missing target is made anew; a missing folder shows when the new
    // content cannot be created in it.
    if (errno == ENOENT) return {};
    return os_error(target, errno);
  }
  // A link is replaced itself, as deleting and creating it anew would.
  if (S_ISLNK(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return os_error(target, EISDIR);
  if (!S_ISREG(info.st_mode)) return Status::error(target, "not a regular file");
  // Renaming needs only a writable folder; a file its owner made read-only
  // stays as it is.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return os_error(target, errno);
  ::close(fd);
  return {};
}

Status replace_file(const std::string& from, const std::string& target) {
  if (::rename(from.c_str(), target.c_str()) != 0) return os_error(target, errno);
  return {};
}

std::string_view folder_of(std::string_view name) {
  const std::size_t last = name.rfind('/');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

}  // namespace hexnote

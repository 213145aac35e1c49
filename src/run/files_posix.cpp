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

// The permissions a new file gets: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const std::string_view kFolderSeparators = "/";

std::string current_folder_name() {
  std::string path(4096, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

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
    if (own && errno == ELOOP) return Status::error(name, "a link stands at this name now; it is not followed");
    return os_error(name, errno);
  }
  struct stat info;
  Status status;
  if (::fstat(fd, &info) != 0) {
    status = os_error(name, errno);
  } else if (own && info.st_uid != ::geteuid()) {
    status = Status::error(name, "another user's file stands at this name now; it is not read");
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
  // A new file is private until it is complete: it may hold what its
  // owner's permissions keep from others.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY |
                    (only_new ? O_EXCL | O_NOFOLLOW : O_TRUNC);
  const int fd = ::open(name.c_str(), flags, only_new ? 0600 : 0666);
  if (fd < 0) {
    name_taken = only_new && errno == EEXIST;
    return os_error(name, errno);
  }
  adopt(name, fd);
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

Status OutputFile::take_permissions_of(const std::string& model) {
  if (Status status = flush(); !status.ok()) return status;
  const int fd = fd_of(handle_);
  struct stat info;
  if (::lstat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // A new file, or one that takes the place of a link, as a file created
    // anew would.
    if (::fchmod(fd, new_file_mode()) != 0) return os_error(name_, errno);
    return {};
  }
  // A name with more links is someone's link to another file: its owner and
  // its set-user-ID and set-group-ID bits are not the user's to pass on to
  // the pasted content.
  const bool linked = info.st_nlink > 1;
  // The owner first: changing it clears the set-user-ID and set-group-ID
  // bits, which the mode then sets again. Only the superuser may give a
  // file away; anyone else keeps the file as their own.
  if (!linked && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, info.st_uid, info.st_gid);
  }
  const mode_t kept = linked ? info.st_mode & 01777 : info.st_mode & 07777;
  if (::fchmod(fd, kept) != 0) return os_error(name_, errno);
  return {};
}

FolderPin::~FolderPin() {
  if (handle_ != -1) ::close(fd_of(handle_));
}

Status FolderPin::pin(const std::string& name, std::string& pinned) {
  pinned = name;
  const std::string_view folder = folder_of(name);
  if (folder.empty()) return {};
  // Part by part, so that no part is a link another user made: in a shared
  // folder such a link, or one swapped in for a folder while the rebuild
  // goes on, would lead the new file anywhere.
  int fd = ::open(folder.front() == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error(std::string(folder), errno);
  for (std::size_t start = 0; start < folder.size();) {
    const std::size_t end = folder.find('/', start);
    const std::string part(folder.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string reached(folder.substr(0, end));
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
      struct stat link;
      if (::fstatat(fd, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
        if (link.st_uid != ::geteuid()) {
          ::close(fd);
          return Status::error(reached, "refused: a link to a folder that another user made");
        }
        // The user's own link is the user's choice.
        next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      }
    }
    const int error = errno;
    ::close(fd);
    if (next < 0) return Status::error(reached, std::string(std::strerror(error)) + " (cannot create a file in this folder)");
    fd = next;
  }
  handle_ = fd;
  // The folder held, by a name that no rename elsewhere can change.
  const std::string held = "/proc/self/fd/" + std::to_string(fd) + "/";
  if (::access(held.c_str(), F_OK) == 0) pinned = held + name.substr(folder.size());
  return {};
}

Status delete_file(const std::string& name) {
  if (::unlink(name.c_str()) == 0 || errno == ENOENT) return {};
  return os_error(name, errno);
}

Status remove_entry(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return os_error(name, errno);
  }
  if (S_ISDIR(info.st_mode)) return os_error(name, EISDIR);
  return delete_file(name);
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
  // Renaming needs only a writable folder, and the superuser may write any
  // file: the owner's write bit is what says the file may change.
  if ((info.st_mode & S_IWUSR) == 0) return Status::error(target, "Permission denied (the file is read-only)");
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return os_error(target, errno);
  ::close(fd);
  return {};
}

Status replace_file(const std::string& from, const std::string& target) {
  if (::rename(from.c_str(), target.c_str()) != 0) return os_error(target, errno);
  // The new name is only durable once the folder that holds it is.
  const std::string folder(folder_of(target));
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::warning(target, std::string("in place, but its folder could not be synced: ") + std::strerror(errno));
  Status status;
  // Some file systems cannot sync a folder at all (EINVAL); they keep names
  // their own way.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    status = Status::warning(target, std::string("in place, but its folder could not be synced: ") + std::strerror(errno));
  }
  ::close(fd);
  return status;
}

}  // namespace hexnote

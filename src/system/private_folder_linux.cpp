// The private folder on POSIX systems: made with mode 0700, its access
// lists removed (a default list of the folder above would give others what
// the mode denies), and cleared entry by entry without following a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "system/exchange_messages.h"
#include "system/file_entries.h"
#include "system/os_error.h"
#include "system/private_folder.h"

namespace hexnote {
namespace {

// Removes everything in the folder open as `fd` (which it closes), folders
// in it `depth` levels deep at most; false when something stays.
bool clear_folder(int fd, int depth) {
  DIR* const folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return false;
  }
  bool cleared = true;
  while (const dirent* entry = ::readdir(folder)) {
    const char* const name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (::unlinkat(::dirfd(folder), name, 0) == 0) continue;
    // A folder: its content first.
    const int inner = ::openat(::dirfd(folder), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0 || depth == 0 || !clear_folder(inner, depth - 1) ||
        ::unlinkat(::dirfd(folder), name, AT_REMOVEDIR) != 0) {
      if (inner >= 0 && depth == 0) ::close(inner);
      cleared = false;
    }
  }
  ::closedir(folder);
  return cleared;
}

constexpr int kDepth = 8;

// Whether a live run holds the folder `name`.
bool held_by_a_run(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace

std::int64_t mark_unread(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return 0;
  // A second before: earlier than any read that will come.
  const timespec times[2] = {{info.st_mtim.tv_sec - 1, info.st_mtim.tv_nsec}, {0, UTIME_OMIT}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return static_cast<std::int64_t>(times[0].tv_sec) * 1'000'000'000 + times[0].tv_nsec;
}

bool wait_until_read(const std::string& path, std::int64_t marked, std::chrono::milliseconds longest) {
  const auto until = std::chrono::steady_clock::now() + longest;
  for (;;) {
    struct stat info;
    if (marked == 0 || ::stat(path.c_str(), &info) != 0) return false;
    // Also when the editor wrote the file again after reading it.
    if (static_cast<std::int64_t>(info.st_atim.tv_sec) * 1'000'000'000 + info.st_atim.tv_nsec > marked) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

Status remove_private_folder(const std::string& name) {
  // An empty folder goes without being read, which takes a descriptor and
  // memory that a run out of either may not have.
  if (::rmdir(name.c_str()) == 0 || errno == ENOENT) return {};
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Status() : last_os_error(name);
  if (!clear_folder(fd, kDepth)) return Status::error(name, "what an editor left in this folder could not be removed");
  if (::rmdir(name.c_str()) != 0 && errno != ENOENT) return last_os_error(name);
  return {};
}

void release_private_folder(std::intptr_t& hold) {
  if (hold >= 0) ::close(static_cast<int>(hold));
  hold = -1;
}

Status make_private_folder(const std::string& name, const std::string& exchange_name, std::intptr_t& hold) {
  struct stat info;
  if (::lstat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) && held_by_a_run(name)) {
      // Held while its run lives, whatever the editor did to the file in it.
      return Status::error(exchange_name, another_run_reason(exchange_name));
    }
    // What stands at the name was left by an ended run; a folder of
    // another user's that may not be removed is named as such. (Through
    // FUSE, the user's own folder may show another owner.)
    Status status = S_ISDIR(info.st_mode) ? remove_private_folder(name) : remove_entry(name);
    if (!status.ok()) {
      if (info.st_uid != ::geteuid()) return Status::error(name, kOtherUsersFile, ErrorKind::kAccessDenied);
      return status;
    }
  }
  if (::mkdir(name.c_str(), 0700) != 0) {
    if (errno == EEXIST) return Status::error(name, "taken again by another program while it was replaced");
    return last_os_error(name);
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const Status status = last_os_error(name);
    ::rmdir(name.c_str());
    return status;
  }
  // What a default access list of the folder above gave it, and what the
  // umask left, go: this user alone may enter.
  for (const char* list : {"system.posix_acl_access", "system.posix_acl_default"}) ::fremovexattr(fd, list);
  // A file system that keeps no modes of its own (some FUSE ones) may
  // refuse the change; what counts is that none is left for others.
  ::fchmod(fd, 0700);
  const bool own = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) == 0 &&
                   ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  const int error = errno;
  if (!own) {
    ::close(fd);
    ::rmdir(name.c_str());
    return os_error(name, static_cast<OsErrorCode>(error));
  }
  hold = fd;
  return {};
}

namespace {

// getdents64's record; opendir and readdir may allocate, which a signal
// handler must not.
struct LinuxDirent {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

void clear_folder_now(int fd, int depth) {
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
      at += entry->length;
      const char* const name = entry->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (::unlinkat(fd, name, 0) == 0 || depth == 0) continue;
      const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      clear_folder_now(inner, depth - 1);
      ::close(inner);
      ::unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
}

}  // namespace

void remove_private_folder_now(const char* name) {
  if (::rmdir(name) == 0) return;
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // Entries removed while the folder is read may make it skip others: read
  // again until nothing more goes.
  for (int pass = 0; pass < 3; ++pass) {
    clear_folder_now(fd, kDepth);
    ::lseek(fd, 0, SEEK_SET);
  }
  ::close(fd);
  ::rmdir(name);
}

}  // namespace hexnote

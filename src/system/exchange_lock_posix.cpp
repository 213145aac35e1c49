// The exchange lock on POSIX systems: an advisory lock (flock) on a private
// lock file beside the exchange file, ".<exchange name>.lock", held for the
// whole run and removed at its end. The lock is on a file of its own, not
// on the exchange file, because an editor may save by putting a new file in
// the exchange file's place, which would leave its lock behind on the old
// one. A run that finds the lock file unlocked, left by a run that ended
// without removing it, takes it over.
//
// Anyone who may write the folder may also remove the lock file while its
// run lives. So each run also holds a shared lock on one byte of the folder
// itself, at an offset of the exchange name's own (an open file description
// lock, which no file removal touches and the process's end releases), and
// a run that finds that byte held by another stays out.
//
// A folder that may be written but not read (a drop folder) cannot be
// opened to be held so. There each run also holds a shared advisory lock on
// the exchange file it made, and a run that has just made the lock file
// anew leaves alone an exchange file that is locked, or that it cannot tell
// from a live run's: one its editor saved by putting a new file in place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "system/exchange.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

// Opens the lock file without following a link and without blocking on a
// pipe; only reading is needed to lock it, so the file is never written.
int open_lock_file(const std::string& name) {
  return ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
}

// Removes what stands at the lock's name; one of another user's that may
// not be removed (in a folder where only owners may remove files) says so.
Status remove_lock_file(const std::string& name) {
  Status status = remove_entry(name);
  if (!status.ok() && owned_by_another_user(name)) return Status::error(name, kOtherUsersFile, status.cause());
  return status;
}

// The byte of the folder that runs on `exchange_name` hold: FNV-1a of its
// last part, the same for every build and every user.
off_t folder_byte_of(const std::string& exchange_name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : exchange_name.substr(folder_of(exchange_name).size())) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return static_cast<off_t>(hash & 0x7FFFFFFF);
}

// Opens the folder of `exchange_name` and takes the shared lock on its byte
// in `fd`; succeeds with `fd` -1 when the folder cannot be held that way (a
// folder that may not be read, a file system without such locks). Fails,
// with nothing held, when another run holds the byte, and when no more
// files may be opened.
Status hold_folder_byte(const std::string& exchange_name, int& fd) {
  const std::string folder(folder_of(exchange_name));
  fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const Status status = os_error(folder_named(exchange_name), static_cast<OsErrorCode>(errno));
    return status.cause() == ErrorKind::kTooManyFiles ? status : Status();
  }
  struct flock byte {};
  byte.l_whence = SEEK_SET;
  byte.l_start = folder_byte_of(exchange_name);
  byte.l_len = 1;
  // Shared holds never conflict with each other; asking about an exclusive
  // one shows whether another run holds the byte.
  byte.l_type = F_WRLCK;
  Status status;
  if (::fcntl(fd, F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK) {
    status = Status::error(exchange_name, another_run_reason(exchange_name));
  } else {
    byte.l_type = F_RDLCK;
    byte.l_start = folder_byte_of(exchange_name);
    byte.l_len = 1;
    byte.l_pid = 0;
    if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) return {};
  }
  ::close(fd);
  fd = -1;
  return status;
}

// Why a run that holds no lock on the folder must leave the exchange file
// `exchange_name` alone: it is locked by a live run, or, when the run has
// just made the lock file anew (`lock_file_made`), it is a file at all.
// Empty when what stands at the name is what an ended run left.
std::string reason_to_leave_exchange_file(const std::string& exchange_name, bool lock_file_made) {
  const int fd = ::open(exchange_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat info;
  const bool file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool locked = file && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  if (locked) return another_run_reason(exchange_name);
  // A run ends by removing its exchange file before its lock file, and one
  // that is killed leaves both: a file without a lock file had its lock
  // file removed while it was used.
  if (file && lock_file_made) return "found without its lock; another hexnote run may be using it (remove it if none is)";
  return {};
}

}  // namespace

void ExchangeLock::mark_exchange_file(const std::string& exchange_name) {
  if (exchange_handle_ != -1) return;
  const int fd = ::open(exchange_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  exchange_handle_ = fd;
}

ExchangeLock::~ExchangeLock() {
  if (exchange_handle_ != -1) ::close(static_cast<int>(exchange_handle_));
  if (folder_handle_ != -1) ::close(static_cast<int>(folder_handle_));
  if (handle_ == -1) return;
  // Removed while still locked, so that no run can take over a name that
  // is about to vanish; and only while it is this run's own, not one that
  // another program put in its place.
  const int fd = static_cast<int>(handle_);
  struct stat held;
  struct stat named;
  if (::fstat(fd, &held) == 0 && ::lstat(lock_name_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    ::unlink(lock_name_.c_str());
  }
  ::close(fd);
}

Status ExchangeLock::acquire(const std::string& exchange_name) {
  lock_name_ = lock_name_of(exchange_name);
  // Twice at most: once more after removing what is no lock file, or after
  // the lock file was removed by the run that held it.
  const DeferredInterrupts deferred;
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat before;
    const bool lock_file_was_there = ::lstat(lock_name_.c_str(), &before) == 0;
    const int fd = open_lock_file(lock_name_);
    if (fd < 0) {
      const int error = errno;
      struct stat existing;
      // Nothing at the name: the folder is what refused the new file.
      if (::lstat(lock_name_.c_str(), &existing) != 0) {
        return cannot_create_in_folder(folder_named(exchange_name), os_error(lock_name_, error));
      }
      // Another user's lock, of a run that may still live: never taken.
      if (existing.st_uid != ::geteuid() && (error == EACCES || error == EPERM)) {
        return Status::error(lock_name_, kOtherUsersFile, ErrorKind::kAccessDenied);
      }
      if (error != ELOOP) return os_error(lock_name_, error);
      // A link stands at the name: removed itself, never followed.
      if (Status status = remove_lock_file(lock_name_); !status.ok()) return status;
      continue;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      if (Status status = remove_lock_file(lock_name_); !status.ok()) return status;
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Status::error(exchange_name, another_run_reason(exchange_name));
      return os_error(lock_name_, error);
    }
    // The file locked must still be the one at the name: the run that held
    // it may have removed it in the meantime.
    struct stat named;
    const bool still_named = ::lstat(lock_name_.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                             named.st_ino == opened.st_ino;
    // hexnote's locks are empty: a file with content is someone's own, and
    // is neither taken over nor removed.
    if (still_named && opened.st_size != 0) {
      ::close(fd);
      return Status::error(lock_name_, kLockNameTaken);
    }
    if (still_named && opened.st_uid != ::geteuid()) {
      // Left by another user's run that has ended. That user could move it
      // away while this run held it, letting a second run in: it is made
      // anew, as this user's own.
      const Status removed = remove_lock_file(lock_name_);
      ::close(fd);
      if (!removed.ok()) return removed;
      continue;
    }
    if (still_named) {
      int folder_fd = -1;
      if (Status status = hold_folder_byte(exchange_name, folder_fd); !status.ok()) {
        // Perhaps a run whose lock file was removed, or put aside, lives
        // on: the file now at the name is this run's to remove.
        ::unlink(lock_name_.c_str());
        ::close(fd);
        return status;
      }
      if (folder_fd == -1) {
        if (const std::string reason = reason_to_leave_exchange_file(exchange_name, !lock_file_was_there);
            !reason.empty()) {
          ::unlink(lock_name_.c_str());
          ::close(fd);
          return Status::error(exchange_name, reason);
        }
      }
      handle_ = fd;
      folder_handle_ = folder_fd;
      removed_on_interrupt_.emplace(lock_name_);
      return {};
    }
    ::close(fd);
  }
  return Status::error(exchange_name, another_run_reason(exchange_name));
}

}  // namespace hexnote

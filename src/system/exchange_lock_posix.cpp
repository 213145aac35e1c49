// The exchange lock on POSIX systems: an advisory lock (flock) on a private
// lock file beside the exchange file, ".<exchange name>.lock", held for the
// whole run and removed at its end. The lock is on a file of its own, not
// on the exchange file, because an editor may save by putting a new file in
// the exchange file's place, which would leave its lock behind on the old
// one. A run that finds the lock file unlocked, left by a run that ended
// without removing it, takes it over.
//
// The lock does not reach every run that may use the folder: a run that
// comes through another file system (a FUSE mount of the folder, or a
// share mounted on another machine) can lock the same file too. So the
// lock file names the run that holds it (its host, process and start), and
// a run that could lock a file naming a run that may live (one on another
// host, or a live process on this one) leaves everything alone.
//
// Anyone who may write the folder may also remove the lock file while its
// run lives. So each run also holds a shared lock on one byte of the folder
// itself, at an offset of the exchange name's own (an open file description
// lock, which no file removal touches and the process's end releases), and
// a run that finds that byte held by another stays out.
//
// A folder that may be written but not read (a drop folder) cannot be
// opened to be held so. There each run also holds a shared advisory lock on
// the exchange file it made. A run there leaves alone an exchange file that
// is locked, and, when it has just made the lock file anew, any exchange
// file, which it cannot tell from one a live run's editor put in place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "system/exchange_lock.h"
#include "system/exchange_messages.h"
#include "system/exchange_names.h"
#include "system/file_entries.h"
#include "system/folder_byte_lock_linux.h"
#include "system/folder_names.h"
#include "system/lock_record.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

// Opens the lock file for its record, without following a link and without
// blocking on a pipe; one this run may not write, for reading only, which
// is enough to lock it and read its record.
int open_lock_file(const std::string& name) {
  constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = ::open(name.c_str(), O_RDWR | kFlags, 0600);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(name.c_str(), O_RDONLY | kFlags, 0600);
}

bool is_writable(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

// What the open lock file `fd` holds, up to one byte more than a record may
// have; false when it cannot be read.
bool read_lock_text(int fd, std::string& text) {
  text.assign(kLockRecordLimit + 1, '\0');
  std::size_t count = 0;
  while (count < text.size()) {
    const ssize_t got = ::pread(fd, text.data() + count, text.size() - count, static_cast<off_t>(count));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  text.resize(count);
  return true;
}

// Writes this run's record into the locked lock file `fd`, in place of what
// it held.
Status write_lock_record(int fd, const std::string& lock_name) {
  const std::string text = lock_record_text(this_run_record());
  if (::ftruncate(fd, 0) != 0) return os_error(lock_name, static_cast<OsErrorCode>(errno));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return os_error(lock_name, static_cast<OsErrorCode>(errno));
    done += static_cast<std::size_t>(wrote);
  }
  return {};
}

// Removes what stands at the lock's name; one of another user's that may
// not be removed (in a folder where only owners may remove files) says so,
// and anything else that will not go says what to do.
Status remove_lock_file(const std::string& name) {
  Status status = remove_entry(name);
  if (status.ok()) return status;
  if (owned_by_another_user(name)) return Status::error(name, kOtherUsersFile, status.cause());
  return Status::error(name, stuck_lock_reason(status.reason()), status.cause());
}

// What one try at the lock file came to: the file open (fd), a failure, or
// neither, when what stood at the name was cleared for another try.
struct Try {
  int fd = -1;
  Status status;
};

// Opens the lock file at `lock_name`, made new when there is none. What is
// no file there (a link, a pipe, a folder) is removed for another try; a
// folder that takes no new file, and another user's lock, are failures.
Try open_existing_or_new(const std::string& lock_name, const std::string& exchange_name) {
  const int fd = open_lock_file(lock_name);
  if (fd >= 0) {
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) return {fd, {}};
    ::close(fd);
    return {-1, remove_lock_file(lock_name)};
  }
  const int error = errno;
  struct stat existing;
  // Nothing at the name: the folder is what refused the new file.
  if (::lstat(lock_name.c_str(), &existing) != 0) {
    return {-1, cannot_create_in_folder(folder_named(exchange_name), os_error(lock_name, error))};
  }
  // Another user's lock, of a run that may still live: never taken.
  if (existing.st_uid != ::geteuid() && (error == EACCES || error == EPERM)) {
    return {-1, Status::error(lock_name, kOtherUsersFile, ErrorKind::kAccessDenied)};
  }
  // A folder may hold anything: never removed.
  if (S_ISDIR(existing.st_mode)) return {-1, Status::error(lock_name, kLockNameIsFolder, ErrorKind::kExists)};
  // A link or a socket stands at the name: removed itself, never followed.
  if (S_ISLNK(existing.st_mode) || S_ISSOCK(existing.st_mode)) return {-1, remove_lock_file(lock_name)};
  const Status status = os_error(lock_name, static_cast<OsErrorCode>(error));
  if (status.cause() == ErrorKind::kTooManyFiles) return {-1, status};
  return {-1, Status::error(lock_name, stuck_lock_reason(status.reason()), status.cause())};
}

// Locks the open lock file `fd` and keeps it when it is this run's to hold:
// still the file at the name, empty or naming a run that has ended, and the
// user's own. Otherwise closes it: another run holds it, or its record
// names one that may live (a failure), it is someone's file with other
// content (a failure), or it was removed or is another user's left-over,
// which is removed for another try. `lock_file_was_there`: the file was
// there before this run opened it.
Try lock_if_ours(int fd, const std::string& lock_name, const std::string& exchange_name, bool lock_file_was_there) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return {-1, Status::error(exchange_name, another_run_reason(exchange_name))};
    return {-1, os_error(lock_name, error)};
  }
  // The run that held the file may have removed it in the meantime.
  struct stat opened;
  struct stat named;
  const bool still_named = ::fstat(fd, &opened) == 0 && ::lstat(lock_name.c_str(), &named) == 0 &&
                           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
  if (!still_named) {
    ::close(fd);
    return {};
  }
  // A lock that this run could take although its record names a run that
  // may live did not reach that run: the folder is shared some other way.
  // A file that holds no record is someone's own, neither taken nor removed.
  std::string text;
  if (!read_lock_text(fd, text)) {
    const int error = errno;
    ::close(fd);
    return {-1, os_error(lock_name, static_cast<OsErrorCode>(error))};
  }
  if (text.empty() && lock_file_was_there) {
    // Perhaps a run that has just made it and is about to write its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!read_lock_text(fd, text)) text.clear();
  }
  if (!text.empty()) {
    const std::optional<LockRecord> record = parse_lock_record(text);
    if (!record) {
      ::close(fd);
      return {-1, Status::error(lock_name, kLockNameTaken)};
    }
    if (liveness_of(*record) != RunLiveness::kGone) {
      ::close(fd);
      return {-1, Status::error(exchange_name, shared_run_reason(exchange_name, record->host))};
    }
  }
  if (opened.st_uid != ::geteuid() || !is_writable(fd)) {
    // Left by another user's run that has ended. That user could move it
    // away while this run held it, letting a second run in: it is made anew,
    // as this user's own. So is one that this run may not write.
    Status removed = remove_lock_file(lock_name);
    ::close(fd);
    return {-1, std::move(removed)};
  }
  return {fd, {}};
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
  // A run that creates the file anew marks the new one.
  if (exchange_handle_ != -1) ::close(static_cast<int>(exchange_handle_));
  exchange_handle_ = -1;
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
  const DeferredInterrupts deferred;
  // Twice at most: once more after removing what is no lock file of this
  // run's, or after the lock file was removed by the run that held it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat before;
    const bool lock_file_was_there = ::lstat(lock_name_.c_str(), &before) == 0;
    Try opened = open_existing_or_new(lock_name_, exchange_name);
    if (opened.fd < 0) {
      if (!opened.status.ok()) return opened.status;
      continue;
    }
    Try taken = lock_if_ours(opened.fd, lock_name_, exchange_name, lock_file_was_there);
    if (taken.fd < 0) {
      if (!taken.status.ok()) return taken.status;
      continue;
    }
    // Written at once, for a run through another path to see.
    if (Status status = write_lock_record(taken.fd, lock_name_); !status.ok()) {
      ::close(taken.fd);
      return status;
    }
    int folder_fd = -1;
    if (Status status = hold_folder_byte(exchange_name, folder_fd); !status.ok()) {
      // Perhaps a run whose lock file was removed, or put aside, lives on:
      // the file now at the name is this run's to remove.
      ::unlink(lock_name_.c_str());
      ::close(taken.fd);
      return status;
    }
    if (folder_fd == -1) {
      if (const std::string reason = reason_to_leave_exchange_file(exchange_name, !lock_file_was_there);
          !reason.empty()) {
        ::unlink(lock_name_.c_str());
        ::close(taken.fd);
        return Status::error(exchange_name, reason);
      }
    }
    handle_ = taken.fd;
    folder_handle_ = folder_fd;
    removed_on_interrupt_.emplace(lock_name_);
    return {};
  }
  return Status::error(exchange_name, another_run_reason(exchange_name));
}

}  // namespace hexnote

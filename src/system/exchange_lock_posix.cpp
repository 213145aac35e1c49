// The exchange lock on POSIX systems: an advisory lock (flock) on a private
// lock file beside the exchange file, ".<exchange name>.lock", held for the
// whole run and removed at its end. The lock is on a file of its own, not
// on the exchange file, because an editor may save by putting a new file in
// the exchange file's place, which would leave its lock behind on the old
// one. A run that finds the lock file unlocked, left by a run that ended
// without removing it, takes it over.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/exchange.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

// Opens the lock file without following a link and without blocking on a
// pipe; only reading is needed to lock it, so the file is never written.
int open_lock_file(const std::string& name) {
  return ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
}

}  // namespace

ExchangeLock::~ExchangeLock() {
  if (handle_ == -1) return;
  // Removed while still locked, so that no run can take over a name that
  // is about to vanish.
  ::unlink(lock_name_.c_str());
  ::close(static_cast<int>(handle_));
}

Status ExchangeLock::acquire(const std::string& exchange_name) {
  lock_name_ = lock_name_of(exchange_name);
  // Twice at most: once more after removing what is no lock file, or after
  // the lock file was removed by the run that held it.
  const DeferredInterrupts deferred;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open_lock_file(lock_name_);
    if (fd < 0) {
      const int error = errno;
      struct stat existing;
      // Nothing at the name: the folder is what refused the new file.
      if (::lstat(lock_name_.c_str(), &existing) != 0) {
        return cannot_create_in_folder(folder_named(exchange_name), os_error(lock_name_, error));
      }
      if (error != ELOOP) return os_error(lock_name_, error);
      // A link stands at the name: removed itself, never followed.
      if (Status status = remove_entry(lock_name_); !status.ok()) return status;
      continue;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      if (Status status = remove_entry(lock_name_); !status.ok()) return status;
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
      const Status removed = remove_entry(lock_name_);
      ::close(fd);
      if (!removed.ok()) return removed;
      continue;
    }
    if (still_named) {
      handle_ = fd;
      removed_on_interrupt_ = std::make_unique<RemovedOnInterrupt>(lock_name_);
      return {};
    }
    ::close(fd);
  }
  return Status::error(exchange_name, another_run_reason(exchange_name));
}

}  // namespace hexnote

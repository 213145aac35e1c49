/*
 * Maps errno values to words and causes for POSIX systems. Problems the program found itself are
 * turned into errno values first, so they take the same path through os_error as failed calls.
 */
#include <cerrno>
#include <cstring>
#include <utility>

#include "system/os_error.h"

namespace hexnote {

// Call it directly after the failed call: anything run in between may overwrite errno.
Status last_os_error(std::string what) { return os_error(std::move(what), errno); }

Status os_error(std::string what, FoundError found) {
  switch (found) {
    case FoundError::kIsAFolder:
      return os_error(std::move(what), EISDIR);
    case FoundError::kNotAFolder:
      return os_error(std::move(what), ENOTDIR);
    case FoundError::kNotSupported:
      break;
  }
  return os_error(std::move(what), EOPNOTSUPP);
}

// The text is copied into the string at once, because a later strerror call may overwrite it.
std::string os_reason(OsErrorCode code) { return std::strerror(static_cast<int>(code)); }

ErrorKind os_error_kind(OsErrorCode code) {
  switch (static_cast<int>(code)) {
    case ENOENT:
      return ErrorKind::kNotFound;
    case EEXIST:
      return ErrorKind::kExists;
    case ENOTDIR:
      return ErrorKind::kNotAFolder;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return ErrorKind::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return ErrorKind::kNoSpace;
    case EMFILE:
    case ENFILE:
      return ErrorKind::kTooManyFiles;
    case ENOMEM:
      return ErrorKind::kNoMemory;
    case ENXIO:
    case ENODEV:
      return ErrorKind::kDevice;
    case EINTR:
      return ErrorKind::kInterrupted;
    // EISDIR and EOPNOTSUPP end here too: they have words of their own but no separate cause.
    default:
      return ErrorKind::kOther;
  }
}

}  // namespace hexnote

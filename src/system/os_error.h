// The one translator of the operating system's error codes (errno on POSIX
// systems, GetLastError() on Windows) into a Status: its cause, and the
// reason in the words the POSIX build uses wherever Windows has such words.
#ifndef HEXNOTE_SYSTEM_OS_ERROR_H_
#define HEXNOTE_SYSTEM_OS_ERROR_H_

#include <cstdint>
#include <string>

#include "system/status.h"

namespace hexnote {

// An error code of the platform: an errno value (an int), or a Windows
// error (a DWORD); both fit unchanged.
using OsErrorCode = std::int64_t;

// What the program finds wrong itself where the system has no error code of
// its own for it (Windows has none for these): the translator gives each
// the words and the cause of the POSIX build's EISDIR, ENOTDIR and
// EOPNOTSUPP, so that a message reads the same on both.
enum class FoundError {
  kIsAFolder,     // a folder where a file was meant
  kNotAFolder,    // a file where a folder of the path was meant
  kNotSupported,  // the file system cannot do what was asked
};

// A failure of `what` for `code`. A code that says memory ran out is thrown
// as std::bad_alloc instead, so that it ends the run as any other failed
// allocation does.
Status os_error(std::string what, OsErrorCode code);

// A failure of `what` for `found`.
Status os_error(std::string what, FoundError found);

// A failure of `what` for the code the last failed call left (errno, or
// GetLastError()).
Status last_os_error(std::string what);

// The reason's words for `code`, for a message that tells more around them.
std::string os_reason(OsErrorCode code);

// The cause `code` stands for.
ErrorKind os_error_kind(OsErrorCode code);

// `cause`, a failure to create a file in `folder`, as a failure of the
// folder: its reason and a hint that the folder is what refused. When the
// process is the cause rather than the folder (too many files open),
// `cause` as it is.
Status cannot_create_in_folder(std::string folder, const Status& cause);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_OS_ERROR_H_

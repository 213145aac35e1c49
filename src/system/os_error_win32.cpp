/*
 * Maps Windows error codes to words and causes. os_reason and os_error_kind are two separate
 * switches over the code, and the shared os_error joins their answers into one Status. Problems
 * the program found itself have no code here, so their Status is built directly from fixed words.
 */
#include <windows.h>

#include <string>
#include <utility>

#include "system/os_error.h"
#include "system/wide_win32.h"

namespace hexnote {

// Needs to come right after the failed call, as later system calls may replace the thread's last
// error.
Status last_os_error(std::string what) { return os_error(std::move(what), GetLastError()); }

Status os_error(std::string what, FoundError found) {
  switch (found) {
    case FoundError::kIsAFolder:
      return Status::error(std::move(what), "Is a directory");
    case FoundError::kNotAFolder:
      // The cause is passed explicitly because no code in os_error_kind yields kNotAFolder.
      return Status::error(std::move(what), "Not a directory", ErrorKind::kNotAFolder);
    case FoundError::kNotSupported:
      break;
  }
  return Status::error(std::move(what), "Operation not supported");
}

// The POSIX build's words where Windows has such an error, so that a message
// reads the same on both; the system's own words otherwise.
std::string os_reason(OsErrorCode error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "Permission denied (the file is in use by another program)";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return "Invalid file name";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return "Broken pipe";
    default:
      break;
  }
  wchar_t text[256];
  // No arguments are passed for placeholders, so inserts must be ignored and "%1" stays in the
  // text. The result is 0 when the system has no text or it does not fit the 256 characters.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, text, sizeof text / sizeof text[0], nullptr);
  // System messages end in a full stop and a line break, which would sit badly inside a longer
  // message: "Access denied.\r\n" would become "Access denied".
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                        text[length - 1] == L' ' || text[length - 1] == L'.')) {
    --length;
  }
  // Also reached when trimming left nothing; the number still identifies the error.
  if (length == 0) return "Windows error " + std::to_string(error);
  std::wstring words(text, length);
  // The system's words may hold a place for the file's name ("%1"), which
  // the message names already.
  if (const std::size_t at = words.find(L" for %1"); at != std::wstring::npos) words.erase(at, 7);
  if (const std::size_t at = words.find(L"%1"); at != std::wstring::npos) words.replace(at, 2, L"the file");
  return utf8_of_wide(words);
}

// A code may have a cause here without fixed words in os_reason: ERROR_WRITE_PROTECT counts as
// access denied but is shown in the system's words. The two memory codes make os_error throw.
ErrorKind os_error_kind(OsErrorCode code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ErrorKind::kNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::kExists;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return ErrorKind::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::kNoSpace;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorKind::kTooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ErrorKind::kNoMemory;
    case ERROR_OPERATION_ABORTED:
      return ErrorKind::kInterrupted;
    default:
      return ErrorKind::kOther;
  }
}

}  // namespace hexnote

// The exchange lock on Windows: a lock file beside the exchange file,
// ".<exchange name>.lock", opened with no sharing at all and deleted by the
// system when its handle closes. Another run cannot open it while this run
// lives, and it goes when the process ends in any way, so no stale lock is
// ever left.
#include <windows.h>

#include "system/exchange_lock.h"
#include "system/exchange_messages.h"
#include "system/exchange_names.h"
#include "system/os_error.h"
#include "system/files_win32.h"
#include "system/wide_win32.h"

namespace hexnote {

ExchangeLock::~ExchangeLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The open lock file cannot be removed: it needs no mark beside it.
void ExchangeLock::mark_exchange_file(const std::string&) {}

Status ExchangeLock::acquire(const std::string& exchange_name) {
  lock_name_ = lock_name_of(exchange_name);
  const std::wstring path = native_path(lock_name_);
  // Hidden and temporary: it is no business of the user's, and lives only
  // as long as the run. A link at the name is opened itself, not followed.
  const auto open_lock = [&path](DWORD disposition) {
    return CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                           FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
  };
  HANDLE handle = open_lock(CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    // A file is there already. Only a run that lost its power leaves a lock
    // behind, and it is empty; a file with content is someone's own, which
    // opening it to delete on close would remove.
    WIN32_FILE_ATTRIBUTE_DATA existing;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &existing) &&
        (existing.nFileSizeHigh != 0 || existing.nFileSizeLow != 0)) {
      return Status::error(lock_name_, kLockNameTaken);
    }
    handle = open_lock(OPEN_EXISTING);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    // A lock file that is open, or deleted but still open, is another run's.
    if (error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && exists)) {
      return Status::error(exchange_name, another_run_reason(exchange_name));
    }
    if (!exists) {
      return cannot_create_in_folder(folder_named(exchange_name), os_error(lock_name_, error));
    }
    return os_error(lock_name_, error);
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return {};
}

}  // namespace hexnote

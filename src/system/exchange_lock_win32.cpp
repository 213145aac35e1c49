// The exchange lock on Windows: a lock file beside the exchange file,
// ".<exchange name>.lock", opened with no sharing at all and deleted by the
// system when its handle closes. Another run cannot open it while this run
// lives, and it goes when the process ends in any way, so no stale lock is
// ever left.
//
// A run on another machine, or of the Linux build on the same folder, is
// not kept out by the open file: the lock file names the run that holds
// it (its host, process and start), and a run that finds a record of a run
// that may live leaves everything alone, as the Linux build does.
#include <windows.h>

#include <string>

#include "system/exchange_lock.h"
#include "system/exchange_messages.h"
#include "system/exchange_names.h"
#include "system/lock_record.h"
#include "system/os_error.h"
#include "system/files_win32.h"
#include "system/folder_names.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

// What the lock file at `path` holds, read while others may hold it open
// too, up to one byte more than a record may have. False with the error
// left for GetLastError() when it cannot be opened or read.
bool read_lock_text(const std::wstring& path, std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  text.assign(kLockRecordLimit + 1, '\0');
  DWORD got = 0;
  const bool read = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  text.resize(read ? got : 0);
  return read;
}

// Writes this run's record into the lock file open as `handle`.
Status write_lock_record(HANDLE handle, const std::string& lock_name) {
  const std::string text = lock_record_text(this_run_record());
  DWORD wrote = 0;
  if (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(handle) ||
      !WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) || wrote != text.size()) {
    return last_os_error(lock_name);
  }
  return {};
}

}  // namespace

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
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                           FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
  };
  HANDLE handle = open_lock(CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    // A file is there already: the lock of a run that lost its power, or of
    // one that the open file did not keep out (another machine's, or the
    // Linux build's), which says so in its record; anything else is
    // someone's own file, which opening it to delete on close would remove.
    std::string text;
    if (read_lock_text(path, text) && !text.empty()) {
      const std::optional<LockRecord> record = parse_lock_record(text);
      if (!record) return Status::error(lock_name_, kLockNameTaken);
      if (liveness_of(*record) != RunLiveness::kGone) {
        return Status::error(exchange_name, shared_run_reason(exchange_name, record->host));
      }
    }
    handle = open_lock(OPEN_EXISTING);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder may hold anything: never removed.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Status::error(lock_name_, kLockNameIsFolder, ErrorKind::kExists);
    }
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
  return write_lock_record(handle, lock_name_);
}

}  // namespace hexnote

// The private folder on Windows: made hidden, with a protected access list
// that gives this user alone access, which what is made in it inherits; and
// cleared entry by entry, a link itself and not what it names.
#include <windows.h>
#include <sddl.h>

#include <string>

#include "system/exchange_messages.h"
#include "system/file_entries.h"
#include "system/files_win32.h"
#include "system/os_error.h"
#include "system/private_folder.h"

namespace hexnote {
namespace {

// The access list "this user alone, inherited by all inside", in the
// security descriptor language; empty when the user cannot be told.
std::wstring own_access() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  char buffer[256];
  DWORD size = 0;
  const bool got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != 0;
  CloseHandle(token);
  if (!got) return {};
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) return {};
  std::wstring access = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  return access;
}

// Removes the file `path` at once, its name gone even while another handle
// (the run's own, reading it) still holds it, so that its folder can go
// too; where the system cannot, as a plain deletion.
bool delete_now(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DeleteFileW(path.c_str()) != 0;
  // FileDispositionInfoEx (21) and its record, which MinGW declares only
  // for newer Windows versions than the build aims at.
  struct {
    DWORD flags;
  } now{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  bool deleted = SetFileInformationByHandle(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(21), &now, sizeof now) != 0;
  if (!deleted) {
    FILE_DISPOSITION_INFO plain{TRUE};
    deleted = SetFileInformationByHandle(file, FileDispositionInfo, &plain, sizeof plain) != 0;
  }
  CloseHandle(file);
  return deleted;
}

bool clear_folder(const std::wstring& folder, int depth) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool cleared = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A folder that is a link goes itself; a real one, its content first.
    const bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    bool removed;
    if (!is_folder) {
      removed = delete_now(path);
    } else {
      removed = (is_link || (depth > 0 && clear_folder(path, depth - 1))) && RemoveDirectoryW(path.c_str()) != 0;
    }
    cleared = cleared && removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return cleared;
}

constexpr int kDepth = 8;

}  // namespace

std::int64_t mark_unread(const std::string& path) {
  const HANDLE file = CreateFileW(native_path(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::int64_t marked = 0;
  FILETIME written;
  if (GetFileTime(file, nullptr, nullptr, &written)) {
    // A second before, in the 100-nanosecond units of FILETIME.
    ULARGE_INTEGER at{};
    at.LowPart = written.dwLowDateTime;
    at.HighPart = written.dwHighDateTime;
    at.QuadPart -= 10'000'000;
    FILETIME before{at.LowPart, at.HighPart};
    if (SetFileTime(file, nullptr, &before, nullptr)) marked = static_cast<std::int64_t>(at.QuadPart);
  }
  CloseHandle(file);
  return marked;
}

bool wait_until_read(const std::string& path, std::int64_t marked, std::chrono::milliseconds longest) {
  const auto until = std::chrono::steady_clock::now() + longest;
  const std::wstring native = native_path(path);
  for (;;) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (marked == 0 || !GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data)) return false;
    ULARGE_INTEGER accessed{};
    accessed.LowPart = data.ftLastAccessTime.dwLowDateTime;
    accessed.HighPart = data.ftLastAccessTime.dwHighDateTime;
    if (static_cast<std::int64_t>(accessed.QuadPart) > marked) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    Sleep(100);
  }
}

Status remove_private_folder(const std::string& name) {
  const std::wstring path = native_path(name);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (Status status = attributes_at(name, path, attributes); !status.ok()) return status;
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if (!clear_folder(path, kDepth)) return Status::error(name, "what an editor left in this folder could not be removed");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!RemoveDirectoryW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return last_os_error(name);
  return {};
}

void release_private_folder(std::intptr_t& hold) { hold = -1; }

// A live run's exchange file is open without sharing deletion, so that its
// folder cannot be cleared.
Status make_private_folder(const std::string& name, const std::string&, std::intptr_t& hold) {
  hold = -1;
  const std::wstring path = native_path(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A folder an ended run left; a live run keeps its exchange file open
    // without sharing deletion, and what it holds stays.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      if (Status status = remove_entry(name); !status.ok()) return status;
    } else if (Status status = remove_private_folder(name); !status.ok()) {
      return status;
    }
  }
  const std::wstring access = own_access();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (access.empty() ||
      !ConvertStringSecurityDescriptorToSecurityDescriptorW(access.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return last_os_error(name);
  }
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  const bool made = CreateDirectoryW(path.c_str(), &security) != 0;
  const DWORD error = GetLastError();
  LocalFree(descriptor);
  if (!made) {
    if (error == ERROR_ALREADY_EXISTS) return Status::error(name, "taken again by another program while it was replaced");
    return os_error(name, error);
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return {};
}

void remove_private_folder_now(const char* name) {
  // The handler runs on a thread of its own, where allocating is safe.
  [[maybe_unused]] const Status removed = remove_private_folder(name);
}

}  // namespace hexnote

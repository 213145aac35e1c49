// What the Windows file units share: the spelling of names for the wide
// file functions, the words for a failed name, and a file's identity.
#include <windows.h>

#include <string>

#include "system/files_win32.h"
#include "system/os_error.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

// Longest name of one folder entry, in UTF-16 units, on the file systems
// Windows uses; a path as a whole may have 32,767.
constexpr std::size_t kMaxPartLength = 255;
constexpr std::size_t kMaxPathLength = 32767;

// Whether a folder on the way to `path`, a native_path(), is a file: the
// nearest part of it that exists is not a folder.
bool leads_through_a_file(const std::wstring& path) {
  // Past the "\\?\" that starts the path.
  constexpr std::size_t kPrefix = 4;
  for (std::size_t cut = path.rfind(L'\\'); cut != std::wstring::npos && cut > kPrefix;
       cut = path.rfind(L'\\', cut - 1)) {
    const DWORD attributes = GetFileAttributesW(path.substr(0, cut).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  return false;
}

}  // namespace

bool is_too_long(const std::wstring& path) {
  if (path.size() > kMaxPathLength) return true;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    if (end - start > kMaxPartLength) return true;
    start = end + 1;
  }
  return false;
}

Status name_error(const std::string& name, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
      error == ERROR_DIRECTORY) {
    const std::wstring path = native_path(name);
    if (is_too_long(path)) return os_error(name, ERROR_FILENAME_EXCED_RANGE);
    if (leads_through_a_file(path)) return os_error(name, FoundError::kNotAFolder);
  }
  return os_error(name, error);
}

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool identity_of(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

HANDLE open_to_inspect(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identity_of_name(const std::string& name, Identity& identity) {
  const HANDLE handle = open_to_inspect(native_path(name));
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = identity_of(handle, identity);
  CloseHandle(handle);
  return known;
}

std::wstring native_path(const std::string& name) {
  std::wstring path = wide_of_utf8(name);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // Names already in the "\\?\" or "\\.\" form are the user's own choice.
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") || path.empty()) return path;
  // The "\\?\" form turns off all of Windows' own resolving of a name, so
  // the name is resolved first, as it would have been without the prefix.
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace hexnote

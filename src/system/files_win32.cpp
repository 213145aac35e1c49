// File access on Windows: UTF-8 names go to the wide file functions as
// native_path() spells them; a file that is read-only or held by another
// program cannot be written.
#include <windows.h>

#include <string>

#include "system/file_entries.h"
#include "system/files_win32.h"
#include "system/folder_names.h"
#include "system/folder_pin.h"
#include "system/input_file.h"
#include "system/os_error.h"
#include "system/output_file.h"
#include "system/wide_win32.h"

namespace hexnote {

namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Longest name of one folder entry, in UTF-16 units, on the file systems
// Windows uses; a path as a whole may have 32,767.
constexpr std::size_t kMaxPartLength = 255;
constexpr std::size_t kMaxPathLength = 32767;

// Whether `path`, a native_path(), is longer than a file system takes, as a
// whole or in one of its parts.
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

// A failure of an operation on the file `name` for `error`. Windows says a
// name is not found, or invalid, where a part of it is too long or a folder
// on the way is a file; the POSIX words tell these apart.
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

struct Identity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const Identity&) const = default;
};

bool identity_of(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// Opens `path` only to look at it, whatever it is and whoever holds it.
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

}  // namespace

const std::string_view kFolderSeparators = "/\\:";

std::string current_folder_name() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return ".";
  std::wstring path(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, path.data());
  if (length == 0 || length >= size) return ".";
  path.resize(length);
  return utf8_of_wide(path);
}

InputFile::~InputFile() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

Status InputFile::open(const std::string& name) { return open_file(name, false); }

Status InputFile::open_own(const std::string& name) { return open_file(name, true); }

Status InputFile::open_file(const std::string& name, bool own) {
  name_ = name;
  const std::wstring path = native_path(name);
  // Others may go on reading and writing it; it is only read here.
  const auto open_path = [&path](DWORD flags) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
  };
  // A link is opened itself, to be refused; another reparse point (a file
  // of a cloud folder) is a file, read through its own filter.
  HANDLE handle = open_path(own ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  bool link = false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (own && handle != INVALID_HANDLE_VALUE &&
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    link = IsReparseTagNameSurrogate(tag.ReparseTag);
    if (!link) {
      CloseHandle(handle);
      handle = open_path(0);
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (is_directory(path)) return os_error(name, FoundError::kIsAFolder);
    return name_error(name, error);
  }
  Status status;
  LARGE_INTEGER size;
  if (link) {
    status = Status::error(name, "a link stands at this name now; it is not followed");
  } else if (GetFileType(handle) != FILE_TYPE_DISK) {
    status = Status::error(name, "not a regular file");
  } else if (!GetFileSizeEx(handle, &size)) {
    status = last_os_error(name);
  }
  if (!status.ok()) {
    CloseHandle(handle);
    return status;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return {};
}

Status InputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  if (stream_) return read_stream(buffer, capacity, count);
  count = 0;
  while (count < capacity) {
    const std::size_t wanted = capacity - count;
    const DWORD chunk = wanted > 0x40000000 ? 0x40000000 : static_cast<DWORD>(wanted);
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), buffer + count, chunk, &got, nullptr)) return last_os_error(name_);
    if (got == 0) break;
    count += got;
  }
  return {};
}

bool InputFile::is_same_file_as(const std::string& other) const {
  Identity mine;
  Identity theirs;
  return identity_of(handle_of(handle_), mine) && identity_of_name(other, theirs) && mine == theirs;
}

// Every new file gets its folder's inherited security, whatever the access
// asked for.
Status OutputFile::open_handle(const std::string& name, bool& name_taken, NewFileAccess) {
  // CREATE_NEW fails for anything at the name, a link included; the link
  // itself is looked at, never what it points to.
  // Deleting stays allowed, so that an interrupted run can remove the file
  // while another of its threads still writes it.
  const std::wstring path = native_path(name);
  prepare(name);
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    name_taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (is_directory(native_path(name))) return os_error(name, FoundError::kIsAFolder);
    return name_error(name, error);
  }
  adopt(reinterpret_cast<std::intptr_t>(handle));
  return {};
}

Status OutputFile::write_through(const char* bytes, std::size_t count) {
  while (count > 0) {
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!WriteFile(handle_of(handle_), bytes, chunk, &done, nullptr)) return last_os_error(name_);
    if (done == 0) return os_error(name_, ERROR_DISK_FULL);
    bytes += done;
    count -= done;
  }
  return {};
}

Status OutputFile::close_handle() {
  Status status;
  if (!CloseHandle(handle_of(handle_))) status = last_os_error(name_);
  handle_ = -1;
  return status;
}

Status OutputFile::sync_handle() {
  if (!FlushFileBuffers(handle_of(handle_))) return last_os_error(name_);
  return {};
}

Status OutputFile::create_unnamed(const std::string& beside, bool& unsupported, NewFileAccess) {
  // Windows files always have a name.
  unsupported = true;
  return os_error(beside, FoundError::kNotSupported);
}

Status OutputFile::link_as(const std::string& name, bool& name_taken) {
  name_taken = false;
  return os_error(name, FoundError::kNotSupported);
}

Status OutputFile::take_permissions_of(const std::string&) {
  // ReplaceFileW carries the replaced file's attributes, security and
  // streams over, and a new file takes its folder's inherited security.
  return {};
}

FolderPin::~FolderPin() = default;

Status FolderPin::pin(const std::string& name, std::string& pinned) {
  // Names stay as they are; check_replaceable refuses folder links.
  pinned = name;
  return {};
}

Status delete_file(const std::string& name) {
  if (DeleteFileW(native_path(name).c_str())) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return {};
  return os_error(name, error);
}

Status remove_entry(const std::string& name) {
  const std::wstring path = native_path(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return os_error(name, error);
  }
  const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (!is_link) return os_error(name, FoundError::kIsAFolder);
    // A link to a folder goes as a folder does; what it points to stays.
    if (RemoveDirectoryW(path.c_str())) return {};
    return last_os_error(name);
  }
  // A file left read-only is still the run's own to remove.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return delete_file(name);
}

bool is_leftover(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(native_path(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

void remove_leftover(const std::string& name) {
  if (!is_leftover(name)) return;
  // A program still running from it keeps it; a later run removes it.
  [[maybe_unused]] const Status removed = delete_file(name);
}

// Ownership does not decide here who may remove a file: its security does.
bool owned_by_another_user(const std::string&) { return false; }

bool names_same_file(const std::string& a, const std::string& b) {
  Identity first;
  Identity second;
  return identity_of_name(a, first) && identity_of_name(b, second) && first == second;
}

// Windows folders have no such attribute.
bool in_append_only_folder(const std::string&) { return false; }

Status check_replaceable(const std::string& target, bool* made_anew) {
  if (made_anew != nullptr) *made_anew = false;
  // Such a name is not found, and would be taken for a new file.
  if (is_too_long(native_path(target))) return os_error(target, ERROR_FILENAME_EXCED_RANGE);
  // A folder in the name that is a link or a junction could lead anywhere:
  // in a shared folder anyone may have made it.
  for (std::size_t slash = target.find_first_of("/\\", 1); slash != std::string::npos;
       slash = target.find_first_of("/\\", slash + 1)) {
    const std::string folder = target.substr(0, slash);
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(native_path(folder).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) continue;
    FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT)) {
      return Status::error(folder, "refused: a link to a folder");
    }
  }
  const std::wstring path = native_path(target);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A missing target is made anew; a missing folder shows when the new
    // content cannot be created in it.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return os_error(target, error);
    if (made_anew != nullptr) *made_anew = true;
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return os_error(target, FoundError::kIsAFolder);
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Status::error(target, "Permission denied (the file is read-only)");
  }
  // Device names such as NUL or CON are there in every folder.
  const HANDLE handle = open_to_inspect(path);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error(target);
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) return Status::error(target, "not a regular file");
  return {};
}

// Names tried for the replaced file on its way out.
constexpr int kBackupAttempts = 100;

Status replace_file(const std::string& from, const std::string& target, const std::string& backup) {
  // Absolute names, which wine's ReplaceFileW also needs.
  const std::wstring source = native_path(from);
  const std::wstring path = native_path(target);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (MoveFileExW(source.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    return name_error(target, GetLastError());
  }
  // ReplaceFileW keeps what the user set on the file it replaces: its
  // attributes, security descriptor and alternate streams. Given no backup
  // name, some implementations move the old file to a temporary name of
  // their own, which a failure leaves behind; the backup is a name the
  // next run clears.
  // What will not go from the backup's name (a folder anyone in a shared
  // folder may make, a program still running from it) would fail every
  // replacement: the old file then passes through a free name beside it.
  std::wstring old_name;
  std::string old_spelled;
  for (int attempt = 0; attempt < kBackupAttempts && old_name.empty() && !backup.empty(); ++attempt) {
    const std::string spelled = attempt == 0 ? backup : backup + "-" + std::to_string(attempt);
    const std::wstring candidate = native_path(spelled);
    // Only the backup's own name is the run's to clear.
    if (attempt == 0) DeleteFileW(candidate.c_str());
    if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) {
      old_name = candidate;
      old_spelled = spelled;
    }
  }
  if (!backup.empty() && old_name.empty()) return Status::error(target, "no free name for a temporary file");
  if (!ReplaceFileW(path.c_str(), source.c_str(), old_name.empty() ? nullptr : old_name.c_str(),
                    REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    const DWORD error = GetLastError();
    // The old file is out of the way already and the new one not yet in its
    // place: it must get there, or the run would lose both.
    if ((error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) &&
        MoveFileExW(source.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      if (!old_name.empty()) DeleteFileW(old_name.c_str());
      return {};
    }
    // The old file goes back to its name if it had left it.
    if (!old_name.empty() && GetFileAttributesW(old_name.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Where it cannot go back, the user must hear where it stays.
        if (!MoveFileExW(old_name.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
          return Status::error(target, os_reason(error) + "; the file it replaced could not be put back (" +
                                           os_reason(GetLastError()) + ") and stays as " + old_spelled,
                               os_error_kind(error));
        }
      } else {
        DeleteFileW(old_name.c_str());
      }
    }
    return os_error(target, error);
  }
  // Not every implementation carries the attributes over; set them again.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD now = GetFileAttributesW(path.c_str());
  if (now != INVALID_FILE_ATTRIBUTES && (now & kKept) != (attributes & kKept)) {
    SetFileAttributesW(path.c_str(), (now & ~kKept) | (attributes & kKept));
  }
  // A running program's file cannot be removed while it runs.
  if (!old_name.empty() && !DeleteFileW(old_name.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return Status::warning(target, "rebuilt, but the file it replaced stays as " + old_spelled +
                                       " while it is in use (a running program); " +
                                       (old_spelled == backup ? "the next run removes it"
                                                              : "remove it once the program has ended"));
  }
  return {};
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

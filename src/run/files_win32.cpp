// File access on Windows: UTF-8 names go to the wide file functions as
// native_path() spells them; a file that is read-only or held by another
// program cannot be written.
#include <windows.h>

#include <string>

#include "run/files.h"
#include "run/files_win32.h"
#include "run/wide_win32.h"

namespace hexnote {

namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string reason_of(DWORD error) {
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
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return "Invalid file name";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    default:
      break;
  }
  wchar_t text[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text / sizeof text[0], nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                        text[length - 1] == L' ' || text[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) return "Windows error " + std::to_string(error);
  return utf8_of_wide(std::wstring_view(text, length));
}

Status os_error(const std::string& what, DWORD error) { return Status::error(what, reason_of(error)); }

Status last_error(const std::string& what) { return os_error(what, GetLastError()); }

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

Status windows_error(const std::string& what, DWORD error) { return os_error(what, error); }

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
    if (is_directory(path)) return Status::error(name, "Is a directory");
    return os_error(name, error);
  }
  Status status;
  LARGE_INTEGER size;
  if (link) {
    status = Status::error(name, "a link stands at this name now; it is not followed");
  } else if (GetFileType(handle) != FILE_TYPE_DISK) {
    status = Status::error(name, "not a regular file");
  } else if (!GetFileSizeEx(handle, &size)) {
    status = last_error(name);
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
  count = 0;
  while (count < capacity) {
    const std::size_t wanted = capacity - count;
    const DWORD chunk = wanted > 0x40000000 ? 0x40000000 : static_cast<DWORD>(wanted);
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), buffer + count, chunk, &got, nullptr)) return last_error(name_);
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

Status OutputFile::open_handle(const std::string& name, bool only_new, bool& name_taken) {
  // CREATE_NEW fails for anything at the name, a link included; the link
  // itself is looked at, never what it points to.
  // Deleting stays allowed, so that an interrupted run can remove the file
  // while another of its threads still writes it.
  const HANDLE handle =
      CreateFileW(native_path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  only_new ? CREATE_NEW : CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | (only_new ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    name_taken = only_new && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    if (is_directory(native_path(name))) return Status::error(name, "Is a directory");
    return os_error(name, error);
  }
  adopt(name, reinterpret_cast<std::intptr_t>(handle));
  return {};
}

Status OutputFile::write_through(const char* bytes, std::size_t count) {
  while (count > 0) {
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!WriteFile(handle_of(handle_), bytes, chunk, &done, nullptr)) return last_error(name_);
    if (done == 0) return os_error(name_, ERROR_DISK_FULL);
    bytes += done;
    count -= done;
  }
  return {};
}

Status OutputFile::close_handle(bool durable) {
  Status status;
  if (durable && !FlushFileBuffers(handle_of(handle_))) status = last_error(name_);
  if (!CloseHandle(handle_of(handle_)) && status.ok()) status = last_error(name_);
  handle_ = -1;
  return status;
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
    if (!is_link) return Status::error(name, "Is a directory");
    // A link to a folder goes as a folder does; what it points to stays.
    if (RemoveDirectoryW(path.c_str())) return {};
    return last_error(name);
  }
  // A file left read-only is still the run's own to remove.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return delete_file(name);
}

bool names_same_file(const std::string& a, const std::string& b) {
  Identity first;
  Identity second;
  return identity_of_name(a, first) && identity_of_name(b, second) && first == second;
}

Status check_replaceable(const std::string& target) {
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
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return os_error(target, error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Status::error(target, "Is a directory");
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Status::error(target, "Permission denied (the file is read-only)");
  }
  // Device names such as NUL or CON are there in every folder.
  const HANDLE handle = open_to_inspect(path);
  if (handle == INVALID_HANDLE_VALUE) return last_error(target);
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) return Status::error(target, "not a regular file");
  return {};
}

Status replace_file(const std::string& from, const std::string& target) {
  // Absolute names, which wine's ReplaceFileW also needs.
  const std::wstring source = native_path(from);
  const std::wstring path = native_path(target);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (MoveFileExW(source.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    return last_error(target);
  }
  // ReplaceFileW keeps what the user set on the file it replaces: its
  // attributes, security descriptor and alternate streams.
  if (!ReplaceFileW(path.c_str(), source.c_str(), nullptr,
                    REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    const DWORD error = GetLastError();
    // The old file is gone already and the new one not yet in its place:
    // it must get there, or the run would lose both.
    if ((error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) &&
        MoveFileExW(source.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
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
  return {};
}


}  // namespace hexnote

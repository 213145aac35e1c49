// What stands at a name, on Windows.
#include <windows.h>

#include <cstdint>
#include <string>

#include "system/file_entries.h"
#include "system/files_win32.h"
#include "system/folder_names.h"
#include "system/os_error.h"
#include "system/wide_win32.h"

namespace hexnote {

Status delete_file(const std::string& name) {
  if (DeleteFileW(native_path(name).c_str())) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return {};
  return os_error(name, error);
}

Status attributes_at(const std::string& name, const std::wstring& path, DWORD& attributes) {
  attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  return os_error(name, error);
}

Status remove_entry(const std::string& name) {
  const std::wstring path = native_path(name);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (Status status = attributes_at(name, path, attributes); !status.ok()) return status;
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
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

}  // namespace hexnote

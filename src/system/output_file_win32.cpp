// Writing files on Windows: UTF-8 names go to the wide file functions as
// native_path() spells them; a file held by another program cannot be
// written.
#include <windows.h>

#include <cstdint>
#include <string>

#include "system/files_win32.h"
#include "system/os_error.h"
#include "system/output_file.h"

namespace hexnote {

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

}  // namespace hexnote

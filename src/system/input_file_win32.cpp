// Reading files on Windows: UTF-8 names go to the wide file functions as
// native_path() spells them.
#include <windows.h>

#include <cstdint>
#include <string>

#include "system/files_win32.h"
#include "system/input_file.h"
#include "system/os_error.h"

namespace hexnote {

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
    // Sharing deletion also lets others rename or remove the file while it is open here.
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
    // Name surrogates are reparse points that stand for another name, such as symbolic links and
    // junctions.
    link = IsReparseTagNameSurrogate(tag.ReparseTag);
    if (!link) {
      CloseHandle(handle);
      // If this second open fails, the check below reports it like a failed first one.
      handle = open_path(0);
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    // Taken before is_directory(), whose own system calls may replace the last error.
    const DWORD error = GetLastError();
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open and the error is access denied, so
    // it is looked for to give the real reason.
    if (is_directory(path)) return os_error(name, FoundError::kIsAFolder);
    return name_error(name, error);
  }
  Status status;
  LARGE_INTEGER size;
  if (link) {
    status = Status::error(name, "a link stands at this name now; it is not followed");
  } else if (GetFileType(handle) != FILE_TYPE_DISK) {
    // Consoles and pipes can be opened by name too, but are not of the disk type.
    status = Status::error(name, "not a regular file");
  } else if (!GetFileSizeEx(handle, &size)) {
    status = last_os_error(name);
  }
  if (!status.ok()) {
    CloseHandle(handle);
    return status;
  }
  // From here the destructor closes the handle; on the failures above it was closed on the spot.
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return {};
}

Status InputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  if (stream_) return read_stream(buffer, capacity, count);
  count = 0;
  while (count < capacity) {
    const std::size_t wanted = capacity - count;
    // ReadFile takes a 32-bit count. Cast uncapped, a request of 4 GiB would become 0 and look
    // like the end of the file; capped, it goes in pieces of at most 1 GiB.
    const DWORD chunk = wanted > 0x40000000 ? 0x40000000 : static_cast<DWORD>(wanted);
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), buffer + count, chunk, &got, nullptr)) return last_os_error(name_);
    if (got == 0) break;
    count += got;
  }
  return {};
}

Status InputFile::rewind() {
  // The zero LARGE_INTEGER is the distance from FILE_BEGIN, so reading starts over at byte 0.
  if (!SetFilePointerEx(handle_of(handle_), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) return last_os_error(name_);
  return {};
}

bool InputFile::is_same_file_as(const std::string& other) const {
  Identity mine;
  Identity theirs;
  // Two Identities never filled in compare equal, so both calls must succeed before the comparison
  // counts.
  return identity_of(handle_of(handle_), mine) && identity_of_name(other, theirs) && mine == theirs;
}

}  // namespace hexnote

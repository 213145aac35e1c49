#include "system/folder_byte_lock_linux.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "system/exchange_messages.h"
#include "system/folder_names.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

// The byte of the folder that runs on `exchange_name` hold: FNV-1a of its
// last part, the same for every build and every user.
off_t folder_byte_of(const std::string& exchange_name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : exchange_name.substr(folder_of(exchange_name).size())) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return static_cast<off_t>(hash & 0x7FFFFFFF);
}

}  // namespace

Status hold_folder_byte(const std::string& exchange_name, int& fd) {
  const std::string folder(folder_of(exchange_name));
  fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const Status status = os_error(folder_named(exchange_name), static_cast<OsErrorCode>(errno));
    return status.cause() == ErrorKind::kTooManyFiles ? status : Status();
  }
  struct flock byte {};
  byte.l_whence = SEEK_SET;
  byte.l_start = folder_byte_of(exchange_name);
  byte.l_len = 1;
  // Shared holds never conflict with each other; asking about an exclusive
  // one shows whether another run holds the byte.
  byte.l_type = F_WRLCK;
  Status status;
  if (::fcntl(fd, F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK) {
    status = Status::error(exchange_name, another_run_reason(exchange_name));
  } else {
    byte.l_type = F_RDLCK;
    byte.l_start = folder_byte_of(exchange_name);
    byte.l_len = 1;
    byte.l_pid = 0;
    if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) return {};
  }
  ::close(fd);
  fd = -1;
  return status;
}

}  // namespace hexnote

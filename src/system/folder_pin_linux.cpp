// Holding the folder of a name on Linux: reached part by part with O_PATH,
// and named afterwards through /proc/self/fd.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "system/folder_names.h"
#include "system/folder_pin.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

FolderPin::~FolderPin() {
  if (handle_ != -1) ::close(fd_of(handle_));
}

Status FolderPin::pin(const std::string& name, std::string& pinned) {
  pinned = name;
  const std::string_view folder = folder_of(name);
  if (folder.empty()) return {};
  // Part by part, so that no part is a link another user made: in a shared
  // folder such a link, or one swapped in for a folder while the rebuild
  // goes on, would lead the new file anywhere. Each folder is held only as a
  // place (O_PATH), which needs no right to read it: a drop folder may be
  // written to without being listed.
  int fd = ::open(folder.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  // Named as the folder is everywhere else: without its last separator.
  if (fd < 0) return os_error(folder_named(name), errno);
  for (std::size_t start = 0; start < folder.size();) {
    const std::size_t end = folder.find('/', start);
    const std::string part(folder.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string reached(folder.substr(0, end));
    int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = next < 0 ? errno : 0;
    if (next < 0 && (error == ELOOP || error == ENOTDIR)) {
      struct stat link;
      if (::fstatat(fd, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
        if (link.st_uid != ::geteuid()) {
          ::close(fd);
          return Status::error(reached, "refused: a link to a folder that another user made");
        }
        // The user's own link is the user's choice.
        next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        error = next < 0 ? errno : 0;
      }
    }
    ::close(fd);
    if (next < 0) return cannot_create_in_folder(reached, os_error(reached, error));
    fd = next;
  }
  handle_ = fd;
  // The folder held, by a name that no rename elsewhere can change.
  const std::string held = "/proc/self/fd/" + std::to_string(fd) + "/";
  if (::access(held.c_str(), F_OK) == 0) pinned = held + name.substr(folder.size());
  return {};
}

}  // namespace hexnote

// What stands at a name, on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/file_entries.h"
#include "system/folder_names.h"
#include "system/os_error.h"

namespace hexnote {

Status delete_file(const std::string& name) {
  if (::unlink(name.c_str()) == 0 || errno == ENOENT) return {};
  return os_error(name, errno);
}

Status remove_entry(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return os_error(name, errno);
  }
  if (S_ISDIR(info.st_mode)) return os_error(name, EISDIR);
  return delete_file(name);
}

bool owned_by_another_user(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0 && info.st_uid != ::geteuid();
}

bool names_same_file(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Status check_replaceable(const std::string& target, bool* made_anew) {
  if (made_anew != nullptr) *made_anew = false;
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0) {
    // A missing target is made anew; a missing folder shows when the new
    // content cannot be created in it.
    if (errno != ENOENT) return os_error(target, errno);
    if (made_anew != nullptr) *made_anew = true;
    return {};
  }
  if (S_ISDIR(info.st_mode)) return os_error(target, EISDIR);
  // In a shared folder such as /tmp a name anyone could have taken first: a
  // file put in its place would go to whoever planted it, and only its
  // owner may remove it.
  if (info.st_uid != ::geteuid()) {
    const std::string folder(folder_of(target));
    struct stat holder;
    if (::stat(folder.empty() ? "." : folder.c_str(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 &&
        (holder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && info.st_uid != holder.st_uid) {
      return Status::error(target, kOtherUsersFile, ErrorKind::kAccessDenied);
    }
  }
  // A link is replaced itself, as deleting and creating it anew would.
  if (S_ISLNK(info.st_mode)) {
    if (made_anew != nullptr) *made_anew = true;
    return {};
  }
  if (!S_ISREG(info.st_mode)) return Status::error(target, "not a regular file");
  // Renaming needs only a writable folder, and the superuser may write any
  // file: the owner's write bit is what says the file may change.
  if ((info.st_mode & S_IWUSR) == 0) return Status::error(target, "Permission denied (the file is read-only)");
  // Anyone else must be allowed to write it, by its permissions and access
  // list. Asked without opening the file, which a running program's
  // executable refuses; the rename leaves that program alone.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return os_error(target, errno);
  return {};
}

bool is_leftover(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

void remove_leftover(const std::string& name) {
  if (is_leftover(name)) ::unlink(name.c_str());
}

Status replace_file(const std::string& from, const std::string& target, const std::string&) {
  // The folder's name before the rename: once the file is in place, only
  // a warning may follow.
  const std::string folder(folder_of(target));
  if (::rename(from.c_str(), target.c_str()) != 0) return os_error(target, errno);
  // The new name is only durable once the folder that holds it is. A folder
  // that may be written but not read (a drop folder) cannot be opened to be
  // synced: the user can do nothing about that, and hears nothing of it.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) return {};
  if (fd < 0) return Status::warning(target, "in place, but its folder could not be synced: " + os_reason(errno));
  Status status;
  // Some file systems cannot sync a folder at all (EINVAL); they keep names
  // their own way.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    status = Status::warning(target, "in place, but its folder could not be synced: " + os_reason(errno));
  }
  ::close(fd);
  return status;
}

}  // namespace hexnote

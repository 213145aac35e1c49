// File access on POSIX systems: names are used as they stand.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/os_error.h"

namespace hexnote {
namespace {


int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The permissions a new file gets: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultAccessList = "system.posix_acl_default";
// File capabilities grant privileges, as the set-user-ID bit does.
constexpr const char* kCapabilities = "security.capability";

// An access list as the kernel stores it in an extended attribute: a 4-byte
// version, then 8-byte entries of a 2-byte tag, 2-byte permissions and a
// 4-byte user or group ID, all little-endian.
constexpr std::size_t kListHeader = 4;
constexpr std::size_t kListEntry = 8;
constexpr unsigned kOwnerEntry = 0x01;
constexpr unsigned kGroupEntry = 0x04;
constexpr unsigned kMaskEntry = 0x10;
constexpr unsigned kOtherEntry = 0x20;

unsigned entry_tag(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at]) | static_cast<unsigned char>(list[at + 1]) << 8;
}

unsigned entry_permissions(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at + 2]) & 07u;
}

// The permissions of the first entry tagged `tag`, or -1 when there is none.
int permissions_of_entry(const std::string& list, unsigned tag) {
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    if (entry_tag(list, at) == tag) return static_cast<int>(entry_permissions(list, at));
  }
  return -1;
}

// The access list a new file made with `mode` gets from a folder's default
// list, as the kernel derives it: the owner, the mask (or the group, without
// a mask) and the others limited by the mode.
std::string list_for_new_file(std::string list, mode_t mode) {
  const bool has_mask = permissions_of_entry(list, kMaskEntry) >= 0;
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    const unsigned tag = entry_tag(list, at);
    unsigned limit = 07;
    if (tag == kOwnerEntry) limit = (mode >> 6) & 07;
    if (tag == kOtherEntry) limit = mode & 07;
    if (tag == (has_mask ? kMaskEntry : kGroupEntry)) limit = (mode >> 3) & 07;
    list[at + 2] = static_cast<char>(entry_permissions(list, at) & limit);
  }
  return list;
}

// The value of the attribute `name` of the file at `path` (not followed if
// it is a link) or, with `path` null, of the open file `fd`; false with
// errno set when there is none or it cannot be read.
bool read_attribute(const char* path, int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = path != nullptr ? ::lgetxattr(path, name, nullptr, 0) : ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = path != nullptr ? ::lgetxattr(path, name, value.data(), value.size())
                                        : ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    // Grown since its size was asked for: ask again.
    if (errno != ERANGE) return false;
  }
}

// The names of the extended attributes of `path` that this process may see;
// none where the file system has none.
std::vector<std::string> attribute_names(const char* path) {
  std::string names;
  for (;;) {
    const ssize_t size = ::llistxattr(path, nullptr, 0);
    if (size <= 0) return {};
    names.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::llistxattr(path, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return {};
  }
  std::vector<std::string> list;
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    list.emplace_back(names, start, end - start);
    start = end + 1;
  }
  return list;
}

// Gives the open file `fd` what a file new in `folder` gets there: the
// folder's default access list for the mode 0666, or 0666 less the umask.
Status take_new_file_permissions(int fd, const std::string& folder, const std::string& name) {
  std::string defaults;
  if (read_attribute(folder.empty() ? "." : folder.c_str(), -1, kDefaultAccessList, defaults)) {
    const std::string list = list_for_new_file(defaults, 0666);
    if (::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) != 0) return os_error(name, errno);
    return {};
  }
  if (::fchmod(fd, new_file_mode()) != 0) return os_error(name, errno);
  return {};
}

// `parts` one after the other, `separator` between them.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

// `parts` as a list in words: "a", "a and b", "a, b and c".
std::string listed(std::vector<std::string> parts) {
  std::string last = parts.back();
  parts.pop_back();
  return parts.empty() ? last : joined(parts, ", ") + " and " + last;
}

// The warning for a file rebuilt in the place of `model`. `other_names`: how
// many other names the replaced file had, which keep its old content, and
// `not_taken` what the new file did not take from it for that (such as
// "its owner (user 0)"); `lost` what it could not get, for `reason`.
Status things_lost(const std::string& model, nlink_t other_names, const std::vector<std::string>& not_taken,
                   const std::vector<std::string>& lost, int reason) {
  std::string text;
  if (other_names > 0) {
    text = "rebuilt as a file of its own: " +
           (other_names == 1 ? std::string("its other name keeps")
                             : "its " + std::to_string(other_names) + " other names keep") +
           " the old content";
    if (!not_taken.empty()) {
      text += ", and " + listed(not_taken) + (not_taken.size() > 1 ? " were" : " was") + " not kept";
    }
  }
  if (!lost.empty()) {
    text += text.empty() ? "rebuilt, but " : "; ";
    text += listed(lost) + " could not be kept (" + os_reason(static_cast<OsErrorCode>(reason)) + ")";
  }
  return Status::warning(model, text);
}

}  // namespace

const std::string_view kFolderSeparators = "/";

std::string current_folder_name() {
  std::string path(4096, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

InputFile::~InputFile() {
  if (handle_ != -1) ::close(fd_of(handle_));
}

Status InputFile::open(const std::string& name) { return open_file(name, false); }

Status InputFile::open_own(const std::string& name) { return open_file(name, true); }

Status InputFile::open_file(const std::string& name, bool own) {
  name_ = name;
  // O_NONBLOCK keeps a pipe from blocking the open; it is refused below.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (own ? O_NOFOLLOW : 0));
  if (fd < 0) {
    const int error = errno;
    if (own && error == ELOOP) return Status::error(name, "a link stands at this name now; it is not followed");
    // A socket cannot be opened, which the system words as if no device
    // answered.
    struct stat info;
    if (error == ENXIO && ::lstat(name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      return Status::error(name, "not a regular file (a socket)");
    }
    return os_error(name, error);
  }
  struct stat info;
  Status status;
  if (::fstat(fd, &info) != 0) {
    status = os_error(name, errno);
  } else if (own && info.st_uid != ::geteuid()) {
    status = Status::error(name, "another user's file stands at this name now; it is not read");
  } else if (S_ISDIR(info.st_mode)) {
    status = os_error(name, EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    status = Status::error(name, "not a regular file");
  }
  if (!status.ok()) {
    ::close(fd);
    return status;
  }
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

Status InputFile::read(char* buffer, std::size_t capacity, std::size_t& count) {
  if (stream_) return read_stream(buffer, capacity, count);
  count = 0;
  while (count < capacity) {
    const ssize_t got = ::read(fd_of(handle_), buffer + count, capacity - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error(name_, errno);
    }
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  return {};
}

bool InputFile::is_same_file_as(const std::string& other) const {
  struct stat mine;
  struct stat theirs;
  return ::fstat(fd_of(handle_), &mine) == 0 && ::stat(other.c_str(), &theirs) == 0 &&
         same_inode(mine, theirs);
}

// The mode a new file is created with for `access`; the umask and the
// folder's default access list then apply.
mode_t mode_for(NewFileAccess access) { return access == NewFileAccess::kPrivate ? 0600 : 0666; }

Status OutputFile::open_handle(const std::string& name, bool only_new, bool& name_taken, NewFileAccess access) {
  // A private file stays so until it is complete: it may hold what its
  // owner's permissions keep from others.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY |
                    (only_new ? O_EXCL | O_NOFOLLOW : O_TRUNC);
  prepare(name);
  const int fd = ::open(name.c_str(), flags, only_new ? mode_for(access) : 0666);
  if (fd < 0) {
    name_taken = only_new && errno == EEXIST;
    return os_error(name, errno);
  }
  adopt(fd);
  access_ = access;
  return {};
}

Status OutputFile::write_through(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = ::write(fd_of(handle_), bytes, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return os_error(name_, errno);
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return {};
}

Status OutputFile::close_handle(bool durable) {
  Status status;
  if (durable && ::fsync(fd_of(handle_)) != 0) status = os_error(name_, errno);
  if (::close(fd_of(handle_)) != 0 && status.ok()) status = os_error(name_, errno);
  handle_ = -1;
  return status;
}

Status OutputFile::sync_handle() {
  if (::fsync(fd_of(handle_)) != 0) return os_error(name_, errno);
  return {};
}

Status OutputFile::create_unnamed(const std::string& beside, bool& unsupported, NewFileAccess access) {
  unsupported = false;
  // Naming the file later takes /proc, unless the process is privileged.
  if (::access("/proc/self/fd", F_OK) != 0) {
    unsupported = true;
    return os_error(beside, errno);
  }
  const std::string folder(folder_of(beside));
  prepare(beside);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY,
                        mode_for(access));
  if (fd < 0) {
    // A file system, or a kernel, without unnamed files.
    unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return os_error(beside, errno);
  }
  adopt(fd);
  unnamed_ = true;
  access_ = access;
  return {};
}

Status OutputFile::link_as(const std::string& name, bool& name_taken) {
  const int fd = fd_of(handle_);
  int linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
  // Without the privilege that takes, by the file's name under /proc.
  if (linked != 0 && errno == ENOENT) {
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    linked = ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  }
  if (linked != 0) {
    name_taken = errno == EEXIST;
    return os_error(name, errno);
  }
  name_ = name;
  unnamed_ = false;
  return {};
}

Status OutputFile::take_permissions_of(const std::string& model) {
  if (Status status = flush(); !status.ok()) return status;
  const int fd = fd_of(handle_);
  struct stat info;
  if (::lstat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // A new file, or one that takes the place of a link, as a file created
    // anew would: made so, or given what the kernel gives one.
    if (access_ == NewFileAccess::kAsAnyNewFile) return {};
    return take_new_file_permissions(fd, std::string(folder_of(model)), name_);
  }
  // A name with more links is someone's link to another file: its owner and
  // its set-user-ID and set-group-ID bits are not the user's to pass on to
  // the pasted content.
  const bool linked = info.st_nlink > 1;
  struct stat made;
  if (::fstat(fd, &made) != 0) return os_error(name_, errno);
  // The owner first: changing it clears the set-user-ID and set-group-ID
  // bits and the capabilities, which are set again below. Only the
  // superuser may give a file away; a member of the file's group may still
  // give it that group.
  std::vector<std::string> lost;
  int reason = 0;
  if (!linked && (info.st_uid != made.st_uid || info.st_gid != made.st_gid)) {
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
      reason = errno;
      if (info.st_gid != made.st_gid) {
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
      }
    }
    if (::fstat(fd, &made) != 0) return os_error(name_, errno);
    if (made.st_uid != info.st_uid) lost.push_back("its owner (user " + std::to_string(info.st_uid) + ")");
    if (made.st_gid != info.st_gid) lost.push_back("its group (group " + std::to_string(info.st_gid) + ")");
  }
  const bool owner_kept = made.st_uid == info.st_uid;
  const bool group_kept = made.st_gid == info.st_gid;
  mode_t kept = info.st_mode & 07777;
  if (linked || !owner_kept) kept &= ~static_cast<mode_t>(S_ISUID);
  if (linked || !group_kept) kept &= ~static_cast<mode_t>(S_ISGID);
  std::string list;
  const bool has_list = read_attribute(model.c_str(), -1, kAccessList, list);
  // Members of a group the file did not have got only what others got: a
  // group that could not be kept gets no more than both had.
  const unsigned others = info.st_mode & 07u;
  if (has_list) {
    for (std::size_t at = kListHeader; at + kListEntry <= list.size() && !group_kept; at += kListEntry) {
      if (entry_tag(list, at) == kGroupEntry) list[at + 2] = static_cast<char>(entry_permissions(list, at) & others);
    }
    // With an access list the group bits show its mask, which may allow
    // more than the file's group has: until the list is in place the group
    // gets only what both allow.
    const int group = permissions_of_entry(list, kGroupEntry);
    const int mask = permissions_of_entry(list, kMaskEntry);
    const mode_t narrowed = static_cast<mode_t>((group < 0 ? 0 : group) & (mask < 0 ? 07 : mask));
    kept = (kept & ~static_cast<mode_t>(S_IRWXG)) | (narrowed << 3);
  } else if (!group_kept) {
    kept &= ~static_cast<mode_t>((~others & 07u) << 3);
  }
  if (!has_list && ::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != EOPNOTSUPP) {
    // The list a folder's default gave the new file would grant what the
    // replaced file did not.
    return os_error(name_, errno);
  }
  if (::fchmod(fd, kept) != 0) return os_error(name_, errno);
  std::vector<std::string> attributes;
  int attribute_reason = 0;
  if (has_list && ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) != 0) {
    attributes.emplace_back(kAccessList);
    attribute_reason = errno;
  }
  for (const std::string& name : attribute_names(model.c_str())) {
    if (name == kAccessList || name == kDefaultAccessList || (linked && name == kCapabilities)) continue;
    std::string value;
    if (!read_attribute(model.c_str(), -1, name.c_str(), value)) continue;
    // One the system gave the new file already (a security label) needs no
    // privilege to keep.
    std::string own;
    if (read_attribute(nullptr, fd, name.c_str(), own) && own == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      if (attributes.empty()) attribute_reason = errno;
      attributes.push_back(name);
    }
  }
  if (!attributes.empty()) {
    lost.push_back(std::string("its extended attribute") + (attributes.size() > 1 ? "s " : " ") +
                   joined(attributes, ", "));
    if (reason == 0) reason = attribute_reason;
  }
  // The other names of a linked file keep its old content, and the new
  // file is the user's, with nothing that grants privileges.
  std::vector<std::string> not_taken;
  if (linked) {
    if (made.st_uid != info.st_uid) not_taken.push_back("its owner (user " + std::to_string(info.st_uid) + ")");
    if (made.st_gid != info.st_gid) not_taken.push_back("its group (group " + std::to_string(info.st_gid) + ")");
    if ((info.st_mode & S_ISUID) != 0) not_taken.emplace_back("its set-user-ID bit");
    if ((info.st_mode & S_ISGID) != 0) not_taken.emplace_back("its set-group-ID bit");
    std::string capabilities;
    if (read_attribute(model.c_str(), -1, kCapabilities, capabilities)) not_taken.emplace_back("its capabilities");
  }
  if (linked || !lost.empty()) return things_lost(name_, linked ? info.st_nlink - 1 : 0, not_taken, lost, reason);
  return {};
}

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
         same_inode(first, second);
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

bool in_append_only_folder(const std::string& name) {
  const std::string folder(folder_of(name));
  struct statx info;
  if (::statx(AT_FDCWD, folder.empty() ? "." : folder.c_str(), 0, STATX_BASIC_STATS, &info) != 0) return false;
  return (info.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (info.stx_attributes & STATX_ATTR_APPEND) != 0;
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

// What a rebuilt file takes from the file it replaces on Linux: owner,
// group, mode, access list, extended attributes; or what a new file gets.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "system/access_list.h"
#include "system/extended_attributes_linux.h"
#include "system/folder_names.h"
#include "system/os_error.h"
#include "system/output_file.h"

namespace hexnote {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// The permissions a new file gets: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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

// Gives the open file `fd`, now as `made`, the owner and group of `model`
// (as `info`) where the system lets it. Only the superuser may give a file
// away; a member of the file's group may still give it that group. What
// could not be kept goes to `lost`, and the first reason to `reason`.
Status carry_owner(int fd, const std::string& name, const struct stat& info, struct stat& made,
                   std::vector<std::string>& lost, int& reason) {
  if (info.st_uid == made.st_uid && info.st_gid == made.st_gid) return {};
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    reason = errno;
    if (info.st_gid != made.st_gid) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    }
  }
  if (::fstat(fd, &made) != 0) return os_error(name, errno);
  if (made.st_uid != info.st_uid) lost.push_back("its owner (user " + std::to_string(info.st_uid) + ")");
  if (made.st_gid != info.st_gid) lost.push_back("its group (group " + std::to_string(info.st_gid) + ")");
  return {};
}

// The mode the new file gets from `info`, the replaced file's: the
// set-user-ID and set-group-ID bits only with the owner or group they stand
// for (`owner_kept`, `group_kept`, never for a `linked` name). Members of a
// group the file did not have got only what others got: a group that could
// not be kept gets no more than both had, in the mode and in `list`, the
// replaced file's access list where `has_list`.
mode_t mode_to_keep(const struct stat& info, bool owner_kept, bool group_kept, bool linked, bool has_list,
                    std::string& list) {
  mode_t kept = info.st_mode & 07777;
  if (linked || !owner_kept) kept &= ~static_cast<mode_t>(S_ISUID);
  if (linked || !group_kept) kept &= ~static_cast<mode_t>(S_ISGID);
  const unsigned others = info.st_mode & 07u;
  if (has_list) {
    if (!group_kept) list = with_group_limited(list, others);
    // With an access list the group bits show its mask, which may allow
    // more than the file's group has: until the list is in place the group
    // gets only what both allow.
    kept = (kept & ~static_cast<mode_t>(S_IRWXG)) | static_cast<mode_t>(group_bits_for(list) << 3);
  } else if (!group_kept) {
    kept &= ~static_cast<mode_t>((~others & 07u) << 3);
  }
  return kept;
}

// Gives the open file `fd` the extended attributes of `model` but its access
// lists, and its capabilities unless `linked`. The names of those that could
// not be set go to `failed`, the first reason to `reason`.
void carry_attributes(int fd, const std::string& model, bool linked, std::vector<std::string>& failed,
                      int& reason) {
  for (const std::string& name : attribute_names(model.c_str())) {
    if (name == kAccessList || name == kDefaultAccessList || (linked && name == kCapabilities)) continue;
    std::string value;
    if (!read_attribute(model.c_str(), -1, name.c_str(), value)) continue;
    // One the system gave the new file already (a security label) needs no
    // privilege to keep.
    std::string own;
    if (read_attribute(nullptr, fd, name.c_str(), own) && own == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      if (failed.empty()) reason = errno;
      failed.push_back(name);
    }
  }
}

// What of a linked `model` (as `info`) the new file, now as `made`, did not
// take: its owner and group where they differ, its set-user-ID and
// set-group-ID bits and its capabilities.
std::vector<std::string> not_taken_from_link(const std::string& model, const struct stat& info,
                                             const struct stat& made) {
  std::vector<std::string> not_taken;
  if (made.st_uid != info.st_uid) not_taken.push_back("its owner (user " + std::to_string(info.st_uid) + ")");
  if (made.st_gid != info.st_gid) not_taken.push_back("its group (group " + std::to_string(info.st_gid) + ")");
  if ((info.st_mode & S_ISUID) != 0) not_taken.emplace_back("its set-user-ID bit");
  if ((info.st_mode & S_ISGID) != 0) not_taken.emplace_back("its set-group-ID bit");
  std::string capabilities;
  if (read_attribute(model.c_str(), -1, kCapabilities, capabilities)) not_taken.emplace_back("its capabilities");
  return not_taken;
}

}  // namespace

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
  // bits and the capabilities, which are set again below.
  std::vector<std::string> lost;
  int reason = 0;
  if (!linked) {
    if (Status status = carry_owner(fd, name_, info, made, lost, reason); !status.ok()) return status;
  }
  std::string list;
  const bool has_list = read_attribute(model.c_str(), -1, kAccessList, list);
  const mode_t kept =
      mode_to_keep(info, made.st_uid == info.st_uid, made.st_gid == info.st_gid, linked, has_list, list);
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
  carry_attributes(fd, model, linked, attributes, attribute_reason);
  if (!attributes.empty()) {
    lost.push_back(std::string("its extended attribute") + (attributes.size() > 1 ? "s " : " ") +
                   joined(attributes, ", "));
    if (reason == 0) reason = attribute_reason;
  }
  // The other names of a linked file keep its old content, and the new
  // file is the user's, with nothing that grants privileges.
  if (linked) return things_lost(name_, info.st_nlink - 1, not_taken_from_link(model, info, made), lost, reason);
  if (!lost.empty()) return things_lost(name_, 0, {}, lost, reason);
  return {};
}

}  // namespace hexnote

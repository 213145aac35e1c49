// The POSIX access list as Linux stores it in an extended attribute, read
// and changed byte by byte.
#ifndef HEXNOTE_SYSTEM_ACCESS_LIST_H_
#define HEXNOTE_SYSTEM_ACCESS_LIST_H_

#include <cstddef>
#include <string>

namespace hexnote {

// An access list as the kernel stores it in an extended attribute: a 4-byte
// version, then 8-byte entries of a 2-byte tag, 2-byte permissions and a
// 4-byte user or group ID, all little-endian.
inline constexpr std::size_t kListHeader = 4;
inline constexpr std::size_t kListEntry = 8;
inline constexpr unsigned kOwnerEntry = 0x01;
inline constexpr unsigned kGroupEntry = 0x04;
inline constexpr unsigned kMaskEntry = 0x10;
inline constexpr unsigned kOtherEntry = 0x20;

// The tag and the permissions (0 to 7) of the entry at byte `at` of `list`.
unsigned entry_tag(const std::string& list, std::size_t at);
unsigned entry_permissions(const std::string& list, std::size_t at);

// The permissions of the first entry tagged `tag`, or -1 when there is none.
int permissions_of_entry(const std::string& list, unsigned tag);

// The access list a new file made with `mode` gets from a folder's default
// list, as the kernel derives it: the owner, the mask (or the group, without
// a mask) and the others limited by the mode.
std::string list_for_new_file(std::string list, unsigned mode);

// `list` with the entry of the file's group limited to `limit` (0 to 7).
std::string with_group_limited(std::string list, unsigned limit);

// What the group bits of a file's mode may show while `list` is not yet in
// place: what both the group's entry and the mask allow.
unsigned group_bits_for(const std::string& list);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_ACCESS_LIST_H_

/*
 * Reads and narrows permissions in a raw access list, addressing entries by byte offset. The loops
 * start at kListHeader and stop once a whole kListEntry no longer fits, so an empty list stays as
 * it is and a partial last entry is ignored. The two entry_ readers check no bounds and rely on
 * that.
 */
#include "system/access_list.h"

namespace hexnote {

unsigned entry_tag(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at]) | static_cast<unsigned char>(list[at + 1]) << 8;
}

unsigned entry_permissions(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at + 2]) & 07u;
}

int permissions_of_entry(const std::string& list, unsigned tag) {
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    if (entry_tag(list, at) == tag) return static_cast<int>(entry_permissions(list, at));
  }
  return -1;
}

std::string list_for_new_file(std::string list, unsigned mode) {
  const bool has_mask = permissions_of_entry(list, kMaskEntry) >= 0;
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    const unsigned tag = entry_tag(list, at);
    unsigned limit = 07;
    if (tag == kOwnerEntry) limit = (mode >> 6) & 07;
    if (tag == kOtherEntry) limit = mode & 07;
    // With a mask, mode 0640 cuts the mask to at most 4 and leaves the group entry whole, since
    // the mask caps it.
    if (tag == (has_mask ? kMaskEntry : kGroupEntry)) limit = (mode >> 3) & 07;
    list[at + 2] = static_cast<char>(entry_permissions(list, at) & limit);
  }
  return list;
}

std::string with_group_limited(std::string list, unsigned limit) {
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    if (entry_tag(list, at) == kGroupEntry) list[at + 2] = static_cast<char>(entry_permissions(list, at) & limit);
  }
  return list;
}

unsigned group_bits_for(const std::string& list) {
  const int group = permissions_of_entry(list, kGroupEntry);
  const int mask = permissions_of_entry(list, kMaskEntry);
  // A missing mask limits nothing and a missing group entry grants nothing; group 7 with mask 5
  // gives 5.
  return static_cast<unsigned>((group < 0 ? 0 : group) & (mask < 0 ? 07 : mask));
}

}  // namespace hexnote

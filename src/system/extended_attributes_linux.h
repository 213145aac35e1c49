// Extended attributes on Linux, as hexnote carries them from a replaced
// file to its new content.
#ifndef HEXNOTE_SYSTEM_EXTENDED_ATTRIBUTES_LINUX_H_
#define HEXNOTE_SYSTEM_EXTENDED_ATTRIBUTES_LINUX_H_

#include <string>
#include <vector>

namespace hexnote {

inline constexpr const char* kAccessList = "system.posix_acl_access";
inline constexpr const char* kDefaultAccessList = "system.posix_acl_default";
// File capabilities grant privileges, as the set-user-ID bit does.
inline constexpr const char* kCapabilities = "security.capability";

// The value of the attribute `name` of the file at `path` (not followed if
// it is a link) or, with `path` null, of the open file `fd`; false with
// errno set when there is none or it cannot be read.
bool read_attribute(const char* path, int fd, const char* name, std::string& value);

// The names of the extended attributes of `path` that this process may see;
// none where the file system has none.
std::vector<std::string> attribute_names(const char* path);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXTENDED_ATTRIBUTES_LINUX_H_

// Questions about names that only the disk can answer: how an existing file
// spells its name, whether a name reaches a file under another name, and
// which files a wildcard pattern matches, and whether anything has a name.
// On POSIX systems names are kept as given and the shell expands wildcards,
// so the first three have nothing to say.
#ifndef HEXNOTE_SYSTEM_NAMES_ON_DISK_H_
#define HEXNOTE_SYSTEM_NAMES_ON_DISK_H_

#include <string>
#include <vector>

namespace hexnote {

// The last part of the existing file `name` as the file system spells it:
// on Windows its long name in its own case. Empty where names are kept as
// given (POSIX systems), or when the file cannot be found.
std::string spelled_last_part(const std::string& name);

// Why, on Windows, a part of `name` (a folder on the way or the file
// itself) goes by another name than the one given beyond letter case: a
// short alias such as REPORT~1.PDF. Empty when none does, for the parts
// that do not exist, and on POSIX systems.
std::string refusal_of_other_spelling(const std::string& name);

// The files and folders the wildcard pattern `pattern` ("*" and "?" in its
// last part) matches, each with the pattern's folder part before it, in the
// order the system lists them; "." and ".." never. Empty when none match,
// and on POSIX systems, where the shell expands wildcards.
std::vector<std::string> names_matching(const std::string& pattern);

// Whether anything of the name `name` exists, a link not followed; false
// also when that cannot be found out.
bool name_exists(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_NAMES_ON_DISK_H_

// The folder parts of names, and how messages name folders.
#ifndef HEXNOTE_SYSTEM_FOLDER_NAMES_H_
#define HEXNOTE_SYSTEM_FOLDER_NAMES_H_

#include <string>
#include <string_view>

namespace hexnote {

// The characters that end a folder in a name on this platform.
extern const std::string_view kFolderSeparators;

// The folder of `name` as a message names it: as spelled in the name, or
// the current folder's path.
std::string folder_named(const std::string& name);

// The current folder's path; "." when it cannot be told.
std::string current_folder_name();

// The folder part of `name` with its last separator, or empty.
std::string_view folder_of(std::string_view name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FOLDER_NAMES_H_

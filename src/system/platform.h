// What differs between the platforms in the words hexnote shows: the help
// word of Windows, the notes that end the usage, where the licence is, and
// whether a name exists.
#ifndef HEXNOTE_SYSTEM_PLATFORM_H_
#define HEXNOTE_SYSTEM_PLATFORM_H_

#include <string>
#include <string_view>

namespace hexnote {

// A help word of this platform alone ("/?" on Windows), or empty.
std::string_view platform_help_word();

// The last lines of the usage: the platform's editor and its documents.
std::string platform_usage_notes();

// Where the installed licence text may be read.
std::string_view platform_licence_place();

// Whether anything of the name `name` exists, a link not followed; false
// also when that cannot be found out.
bool name_exists(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_PLATFORM_H_

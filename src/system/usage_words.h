// What differs between the platforms in the words of the help and the
// version: the help word of Windows, the notes that end the usage and where
// the licence is.
#ifndef HEXNOTE_SYSTEM_USAGE_WORDS_H_
#define HEXNOTE_SYSTEM_USAGE_WORDS_H_

#include <string>
#include <string_view>

namespace hexnote {

// A help word of this platform alone ("/?" on Windows), or empty.
std::string_view platform_help_word();

// The last lines of the usage: the platform's editor and where to read
// more, a document that is there (on POSIX systems the manual page as
// installed beside the program, else in its build folder).
std::string platform_usage_notes();

// Where the licence text may be read: beside the installed program, or in
// the build folder of one not installed.
std::string platform_licence_place();

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_USAGE_WORDS_H_

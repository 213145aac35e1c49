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

// The last lines of the usage: the platform's editor and its documents.
std::string platform_usage_notes();

// Where the installed licence text may be read.
std::string_view platform_licence_place();

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_USAGE_WORDS_H_

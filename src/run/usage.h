// Help and version: what a user may ask of hexnote instead of a run, and
// the hint that several arguments became one name.
#ifndef HEXNOTE_RUN_USAGE_H_
#define HEXNOTE_RUN_USAGE_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "run/status.h"

namespace hexnote {

enum class Request { kRun, kHelp, kVersion };

// kHelp when `argument_text` is exactly "--help", "-h", "-?" or the
// platform's own help word, kVersion when it is "--version"; kRun for any
// other text, and also when a file of that name exists: that is dumped.
Request help_or_version_request(const std::string& argument_text);

// The usage: the two modes, the exchange files, the exit statuses and where
// the README and the manual page are.
std::string usage_text();

// "hexnote X.Y.Z", the copyright line and the licence with where to read
// it, each on a line of its own.
std::string version_text();

// Writes the usage or the version line for `request` to `out`; fails when
// `out` does not take all of it.
Status print_request(Request request, std::FILE* out);

// `status`, with the reason of a failure to find the argument text as a
// name telling that several arguments were joined, and for a name that
// starts with "-" pointing to the help; any other status as it is.
Status with_joined_arguments_hint(Status status, int argument_count, const std::string& argument_text);

// From the platform's file (usage_posix.cpp, usage_win32.cpp):
// a help word of this platform alone, or empty.
std::string_view platform_help_word();
// The last lines of the usage: the platform's editor and its documents.
std::string platform_usage_notes();
// Where the installed licence text may be read.
std::string_view platform_licence_place();
// Whether anything of the name `name` exists, a link not followed; false
// also when that cannot be found out.
bool name_exists(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_RUN_USAGE_H_

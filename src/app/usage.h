// Help and version: what a user may ask of hexnote instead of a run.
#ifndef HEXNOTE_APP_USAGE_H_
#define HEXNOTE_APP_USAGE_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "system/usage_words.h"
#include "system/status.h"

namespace hexnote {

// What the command line asks for: a run, the usage or the version.
enum class Request { kRun, kHelp, kVersion };

// The usage: the two modes, the exchange files, the exit statuses and where
// the README and the manual page are.
std::string usage_text();

// "hexnote X.Y.Z", the copyright line and the licence with where to read
// it, each on a line of its own.
std::string version_text();

// Writes the usage or the version line for `request` to `out`; fails when
// `out` does not take all of it.
Status print_request(Request request, std::FILE* out);

}  // namespace hexnote

#endif  // HEXNOTE_APP_USAGE_H_

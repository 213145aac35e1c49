// Where the running program's own file is, which POSIX systems tell each in
// their own way.
#ifndef HEXNOTE_SYSTEM_OWN_PROGRAM_H_
#define HEXNOTE_SYSTEM_OWN_PROGRAM_H_

#include <string>

namespace hexnote {

// A path that leads to the running program's file, links not yet resolved
// (on Linux /proc/self/exe); empty where the system gives none.
std::string own_program_path();

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_OWN_PROGRAM_H_

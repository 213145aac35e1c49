// The editor stand-in hexnote installs on POSIX systems, for a system
// without a "notepad" of its own.
#ifndef HEXNOTE_SYSTEM_EDITOR_POSIX_H_
#define HEXNOTE_SYSTEM_EDITOR_POSIX_H_

#include <string>
#include <vector>

namespace hexnote {

// The program `name` along PATH, skipping every entry that is not an
// absolute folder: an empty entry or "." would mean the current folder,
// where anyone who may write there could plant a program of that name.
// Empty when there is none; then `not_runnable` names the first file of
// that name that is there but may not be run, if any.
std::string find_on_search_path(const std::string& name, std::string& not_runnable);

// Where the stand-in may lie for a program installed as `program_path`:
// share/hexnote/notepad beside the program's bin folder, then under the
// prefix the build was configured for; each place once.
std::vector<std::string> stand_in_places(const std::string& program_path);

// Whether `path` may be run in place of an editor: a regular, executable
// file that, with every folder above it, belongs to the superuser or to this
// user and that no one else may change (a folder others may write only with
// its sticky bit, as /tmp has it). False when any of that cannot be checked.
bool is_trusted_program(const std::string& path);

// Why is_trusted_program(`path`) is false ("others may change it", "it is
// not executable", ...), or empty when it is true.
std::string why_not_trusted(const std::string& path);

// The first of the stand-in places of the running program that is trusted,
// or empty.
std::string installed_stand_in();

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EDITOR_POSIX_H_

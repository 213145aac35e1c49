// The folder, of one run's own, where the editor is given the exchange
// file: only this user may look into it, so that whatever an editor writes
// there (a file saved back after the run, a backup such as "name~", nano's
// ".save") is never readable by others; the next run clears it.
#ifndef HEXNOTE_SYSTEM_PRIVATE_FOLDER_H_
#define HEXNOTE_SYSTEM_PRIVATE_FOLDER_H_

#include <chrono>
#include <cstdint>
#include <string>

#include "system/status.h"

namespace hexnote {

// Makes the folder `name` new, for this user alone (POSIX: mode 0700 with no
// access list; Windows: a protected list giving this user alone access),
// after clearing what an ended run left at the name, and holds it for this
// run in `hold` (POSIX: a shared lock on it; -1 where none), which the
// caller closes with release_private_folder. Fails, naming it, for another
// user's folder there, with "another hexnote run is using
// <exchange_name>" while a live run holds it, and when it cannot be made.
Status make_private_folder(const std::string& name, const std::string& exchange_name, std::intptr_t& hold);

// Lets go of the hold make_private_folder took.
void release_private_folder(std::intptr_t& hold);

// Sets the last access of the file `path` before its last change, so that
// wait_until_read can tell a read that comes at once, and returns that
// time (in the platform's units); 0 when it cannot.
std::int64_t mark_unread(const std::string& path);

// Whether the file `path` has been read since mark_unread returned
// `marked`, waiting up to `longest` for that: its last access is later.
// False where the file system does not note reads (mounted noatime).
bool wait_until_read(const std::string& path, std::int64_t marked, std::chrono::milliseconds longest);

// Removes the folder `name` and everything in it, links themselves and not
// what they name; a folder that is gone counts as removed.
Status remove_private_folder(const std::string& name);

// The same for an interrupt's handler: touches no memory that may be in
// use, and says nothing of what it could not remove.
void remove_private_folder_now(const char* name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_PRIVATE_FOLDER_H_

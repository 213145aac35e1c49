// What stands at a name in a folder: removing, comparing and replacing it,
// and what the folder lets be done there. Every failure comes back as a
// Status naming the file and the reason.
#ifndef HEXNOTE_SYSTEM_FILE_ENTRIES_H_
#define HEXNOTE_SYSTEM_FILE_ENTRIES_H_

#include <string>

#include "system/status.h"

namespace hexnote {

// The reason a run gives for a file of another user's in a shared folder
// where only owners may remove files: an exchange file or a lock it cannot
// remove, or a file it will not replace.
inline constexpr const char* kOtherUsersFile = "belongs to another user; run hexnote in a folder of your own";

// The reason a run gives for a folder that takes new files but lets none be
// removed or replaced (Linux's append-only attribute), where a run would
// leave its files behind and could not put a rebuilt file in place.
inline constexpr const char* kAppendOnlyFolder =
    "the folder is append-only (chattr +a): files there can be added but not removed or replaced";

// Whether the folder part of `name` (the current folder when there is none)
// is append-only; false where the system cannot tell.
bool in_append_only_folder(const std::string& name);

// Removes the file `name`; one that is already gone counts as removed.
Status delete_file(const std::string& name);

// Whether what stands at `name` may be what a killed run of this user's
// left: a regular file (on POSIX systems, one this user owns).
bool is_leftover(const std::string& name);

// Removes what is_leftover() holds for at `name`. Anything else stays; so
// does a file that will not go.
void remove_leftover(const std::string& name);

// Whether the existing files `a` and `b` are one file, whatever the spelling.
bool names_same_file(const std::string& a, const std::string& b);

// Whether what stands at `name` (a link itself) belongs to another user than
// the one the program runs as; false when nothing does, and on Windows.
bool owned_by_another_user(const std::string& name);

// Whether an existing `target` may be replaced: fails for a directory, a
// device, or a file whose permissions give its owner no write access, also
// for the superuser; and, in a folder where only owners may remove files and
// others may add them (sticky and writable by group or others), for a file
// of another user than the folder's owner and the run's, with
// kOtherUsersFile, as the kernel refuses opening such a file to create it.
// A missing target may, and then sets `*made_anew` if given; so does a link,
// which is replaced itself.
Status check_replaceable(const std::string& target, bool* made_anew = nullptr);

// Puts the file `from` in the place of `target`, replacing an existing one
// in one step and keeping what the system keeps of it (on Windows its
// attributes, security and streams): `target` then has either its old or
// its new content. On Windows the old file goes by the name `backup` (if
// not empty) on its way out; one that stays there (a running program) is a
// warning. The change of name is durable when it returns.
Status replace_file(const std::string& from, const std::string& target, const std::string& backup = {});

// Removes whatever stands at `name` that is not a directory (a file, a link
// itself, never its target, or a special file); fails for a directory. A
// name that is free counts as removed.
Status remove_entry(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILE_ENTRIES_H_

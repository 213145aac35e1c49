// The reasons a run gives when what stands at an exchange name, or beside
// it, keeps it from starting.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_MESSAGES_H_
#define HEXNOTE_SYSTEM_EXCHANGE_MESSAGES_H_

#include <string>

namespace hexnote {

// The reason a run gives when a file of its own stands at the lock's name.
inline constexpr const char* kLockNameTaken =
    "a file of this name, not hexnote's, stands where the exchange file's lock goes; move it away";

// kOtherUsersFile (system/files.h) is the reason for an exchange file or a
// lock of another user's that the run cannot remove.

// Why a run refuses to start where both working names of a replacement
// stand: a run was cut off between moving a replaced file aside and putting
// its new content in place, and either may be the only copy of a file.
inline constexpr const char* kCutOffReplacement =
    "left with the new content beside it by a run cut off while it replaced a file; "
    "keep the one you want, remove the other, then run hexnote again";

// The reason a run gives when a folder stands at the lock's name.
inline constexpr const char* kLockNameIsFolder =
    "a folder of this name stands where the exchange file's lock goes; move it away";

// The reason a run gives when its lock file can be neither used nor removed,
// for `reason`, the system's words.
std::string stuck_lock_reason(const std::string& reason);

// The reason a run gives when another one holds `exchange_name`.
std::string another_run_reason(const std::string& exchange_name);

// The reason a run gives when the lock file of `exchange_name` names a run
// on `host` that may still live, though the lock did not keep this run out
// (the folder is reached by another path, or from another machine).
std::string shared_run_reason(const std::string& exchange_name, const std::string& host);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_MESSAGES_H_

// What an exchange file's lock file says of the run that holds it, so that a
// run reaching the folder by another path (a FUSE mount, a share mounted on
// two machines), where the lock itself does not hold, can still tell that a
// run may be using it.
#ifndef HEXNOTE_SYSTEM_LOCK_RECORD_H_
#define HEXNOTE_SYSTEM_LOCK_RECORD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexnote {

// The run that holds a lock: on which system and host, which process, and
// when it started, which tells it from a later process of the same number.
struct LockRecord {
  std::string system;  // "linux" or "windows"
  std::string host;
  std::uint64_t process = 0;
  std::string start;  // as the system tells it; compared, never read

  bool operator==(const LockRecord&) const = default;
};

// The text of a lock file that holds `record`: "hexnote lock" and a line for
// each field. A host or start with a line end or a control character cannot
// be written; they are left out, and the record then reads as none.
std::string lock_record_text(const LockRecord& record);

// The record that `text` holds; none when it is not one (another program's
// file, or one cut short).
std::optional<LockRecord> parse_lock_record(std::string_view text);

// The longest lock file a run reads: longer ones are no lock of hexnote's.
inline constexpr std::size_t kLockRecordLimit = 1024;

// Whether the run a record names may still live.
enum class RunLiveness {
  kGone,     // a process of this system and host that has ended
  kLive,     // a process of this system and host that still runs
  kUnknown,  // another host or system: nothing here can tell
};

// The record of the run of this process, for its lock file.
LockRecord this_run_record();

// Whether the run `record` names is alive, as far as this system can tell.
RunLiveness liveness_of(const LockRecord& record);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_LOCK_RECORD_H_

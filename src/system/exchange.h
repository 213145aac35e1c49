// The fixed exchange files, the command lines that show them, and one run's
// hold on its exchange file.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_H_
#define HEXNOTE_SYSTEM_EXCHANGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/files.h"
#include "system/interrupt.h"
#include "base/name_rules.h"
#include "system/status.h"

namespace hexnote {

// Put mode writes the dump into this file, in the current directory.
inline constexpr const char* kPutExchangeFile = "jputhexdump.txt";
inline constexpr const char* kPutEditorCommand = "notepad jputhexdump.txt";

// What put mode's exchange file starts with, before the dump of a file that
// carries `name`: on Windows, for a name outside ASCII, the UTF-8 byte-order
// mark, without which older Notepads show the name in the ANSI code page;
// nothing for an ASCII name, and nothing on POSIX systems.
std::string_view put_exchange_file_start(std::string_view name);

// Get mode reads the pasted dump from this file, in the current directory.
inline constexpr const char* kGetExchangeFile = "jgethexdump.txt";
inline constexpr const char* kGetEditorCommand = "notepad jgethexdump.txt";

// Keeps every other run out of one exchange name in the current folder for
// as long as it is held. How, differs by platform; see the platform files.
class ExchangeLock {
 public:
  ExchangeLock() = default;
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;
  ~ExchangeLock();

  // Takes the lock for `exchange_name`. Fails with "another hexnote run is
  // using <name> in this folder" while another run holds it, with
  // shared_run_reason() when the lock file names a run that may live, and
  // when the lock cannot be made.
  Status acquire(const std::string& exchange_name);

  // Marks the exchange file the run has just created as in use, where the
  // platform needs that besides the lock; a mark that cannot be made goes
  // unsaid, as the lock still holds.
  void mark_exchange_file(const std::string& exchange_name);

 private:
  std::string lock_name_;
  std::intptr_t handle_ = -1;
  // Further holds, where the platform needs them: see the platform files.
  std::intptr_t folder_handle_ = -1;
  std::intptr_t exchange_handle_ = -1;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
};

// One run's exchange file: locked against other runs, created new and
// private, and removed again when the run is done with it or interrupted.
class ExchangeFile {
 public:
  explicit ExchangeFile(std::string name) : name_(std::move(name)) {}
  ExchangeFile(const ExchangeFile&) = delete;
  ExchangeFile& operator=(const ExchangeFile&) = delete;
  // Removes the file if remove() was not called; a failure then goes
  // unreported, as the run already reports what ended it.
  ~ExchangeFile();

  // Takes the lock, removes what an ended run left at the name (a file, a
  // link itself, a special file) and at its scratch names (a file of this
  // user's), and creates the file new in `file`. Fails
  // while another run holds the name, for a directory at the name, and when
  // the name is taken again before it is created.
  Status create(OutputFile& file);

  // Removes the file; fails when it stays.
  Status remove();

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  ExchangeLock lock_;
  bool created_ = false;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
};

// The lock file beside `exchange_name`: the same name, hidden, with ".lock".
std::string lock_name_of(const std::string& exchange_name);

// The names beside `exchange_name` that a run holding its lock may use while
// it replaces a file (hidden, with ".part" and ".old"); the next run that
// holds the lock removes what a killed run left there.
ScratchNames scratch_names_of(const std::string& exchange_name);

// The reason a run gives when a file of its own stands at the lock's name.
inline constexpr const char* kLockNameTaken =
    "a file of this name, not hexnote's, stands where the exchange file's lock goes; move it away";

// The reason a run gives when an exchange file or a lock of another user's
// stands where it cannot remove it, as in a shared folder where only owners
// may remove files.
inline constexpr const char* kOtherUsersFile = "belongs to another user; run hexnote in a folder of your own";

// Why a run refuses to start where both working names of a replacement
// stand: a run was cut off between moving a replaced file aside and putting
// its new content in place, and either may be the only copy of a file.
inline constexpr const char* kCutOffReplacement =
    "left with the new content beside it by a run cut off while it replaced a file; "
    "keep the one you want, remove the other, then run hexnote again";

// The reason a run gives when another one holds `exchange_name`.
std::string another_run_reason(const std::string& exchange_name);

// The reason a run gives when the lock file of `exchange_name` names a run
// on `host` that may still live, though the lock did not keep this run out
// (the folder is reached by another path, or from another machine).
std::string shared_run_reason(const std::string& exchange_name, const std::string& host);

// Why a dump may not carry `name`, by the rules of `rules`: its last part,
// in whatever folder, is the name of an exchange file, of its lock or of
// its scratch files, which a run there takes for its own and removes.
// Empty when it may. Both modes ask this, so that neither carries a name the
// other refuses.
std::string_view refusal_of_own_name(std::string_view name, NameRules rules);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_H_

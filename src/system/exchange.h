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
#include "system/name_rules.h"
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
  // using <name> in this folder" while another run holds it, and when the
  // lock cannot be made.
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
// private in the run's private folder (see private_folder_of), and removed
// again with that folder when the run is done with it or interrupted.
class ExchangeFile {
 public:
  explicit ExchangeFile(std::string name);
  ExchangeFile(const ExchangeFile&) = delete;
  ExchangeFile& operator=(const ExchangeFile&) = delete;
  // Removes the file if remove() was not called; a failure then goes
  // unreported, as the run already reports what ended it.
  ~ExchangeFile();

  // Takes the lock, removes what an ended run left at the name (a file, a
  // link itself, a special file), at its scratch names (a file of this
  // user's) and in its private folder, makes that folder new and creates
  // the file new in it, in `file`. Fails while another run holds the name,
  // for a directory at the name, for another user's private folder, and
  // when a name is taken again before it is created.
  Status create(OutputFile& file);

  // Removes the file and its private folder, with whatever an editor left
  // there; fails when the file stays.
  Status remove();

  // The exchange file's name in the current folder, as the user knows it.
  const std::string& name() const { return name_; }
  // The folder the file is in, where the editor is started.
  const std::string& folder() const { return folder_; }
  // The file, as the run opens it: in that folder.
  const std::string& path() const { return path_; }

  // `status` with the file named as the user knows it (name()), where it
  // names it by path().
  Status as_named(Status status) const;

 private:
  std::string name_;
  std::string folder_;
  std::string path_;
  ExchangeLock lock_;
  bool created_ = false;
  bool folder_made_ = false;
  std::intptr_t folder_hold_ = -1;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
  std::optional<FolderRemovedOnInterrupt> folder_removed_on_interrupt_;
};

// The private folder of `exchange_name`: beside it, hidden, with ".d"; only
// its user may look into it (see system/private_folder.h).
std::string private_folder_of(const std::string& exchange_name);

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

// Why a dump may not carry `name`, by the rules of `rules`: its last part,
// in whatever folder, is the name of an exchange file, of its lock or of
// its scratch files, which a run there takes for its own and removes; or a
// part of it is the name of a private folder, which a run clears.
// Empty when it may. Both modes ask this, so that neither carries a name the
// other refuses.
std::string_view refusal_of_own_name(std::string_view name, NameRules rules);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_H_

// One run's exchange file: locked, created new and private, and removed
// again.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_FILE_H_
#define HEXNOTE_SYSTEM_EXCHANGE_FILE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "system/exchange_lock.h"
#include "system/interrupt.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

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

  // Takes the lock unless this file holds it already, removes what an ended
  // run (or this one) left at the name (a file, a link itself, a special
  // file), at its scratch names (a file of this user's) and in its private
  // folder, makes that folder new and creates the file new in it, in
  // `file`. Fails while another run holds the name, for a directory at the
  // name, for another user's private folder, and when a name is taken again
  // before it is created.
  Status create(OutputFile& file);

  // Removes the file and its private folder, with whatever an editor left
  // there; fails when the file stays.
  Status remove();

  // Removes what an ended run at this name left in its private folder (a
  // dump, a paste, what its editor wrote there) and the folder, for a run
  // of the other mode; does nothing when none is there or when a run may
  // still hold the name.
  void clear_if_ended();

  // The exchange file's name in the current folder, as the user knows it.
  const std::string& name() const { return name_; }
  // The folder the file is in, where the editor is started.
  const std::string& folder() const { return folder_; }
  // The file, as the run opens it: in that folder.
  const std::string& path() const { return path_; }

  // Notes the file as not yet read, once the run has written it.
  void mark_unread();

  // Whether something (the editor, or the window it handed the file to)
  // has read the file since mark_unread, waiting up to `longest`.
  bool wait_until_read(std::chrono::milliseconds longest) const;

  // `status` with the file named as the user knows it (name()), where it
  // names it by path().
  Status as_named(Status status) const;

 private:
  std::string name_;
  std::string folder_;
  std::string path_;
  ExchangeLock lock_;
  bool locked_ = false;
  bool created_ = false;
  bool folder_made_ = false;
  std::intptr_t folder_hold_ = -1;
  std::int64_t marked_unread_ = 0;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
  std::optional<FolderRemovedOnInterrupt> folder_removed_on_interrupt_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_FILE_H_

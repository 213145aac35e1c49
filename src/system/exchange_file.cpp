#include "system/exchange_file.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "system/exchange_messages.h"
#include "system/exchange_names.h"
#include "system/file_entries.h"
#include "system/file_replacement.h"
#include "system/folder_names.h"
#include "system/os_error.h"
#include "system/output_file.h"
#include "system/private_folder.h"

namespace hexnote {

ExchangeFile::ExchangeFile(std::string name)
    : name_(std::move(name)),
      folder_(private_folder_of(name_)),
      path_(folder_ + "/" + name_.substr(folder_of(name_).size())) {}

void ExchangeFile::mark_unread() { marked_unread_ = hexnote::mark_unread(path_); }

bool ExchangeFile::wait_until_read(std::chrono::milliseconds longest) const {
  return hexnote::wait_until_read(path_, marked_unread_, longest);
}

Status ExchangeFile::as_named(Status status) const {
  if (status.what() != path_) return status;
  if (status.is_warning()) return Status::warning(name_, status.reason());
  return Status::error(name_, status.reason(), status.cause());
}

ExchangeFile::~ExchangeFile() {
  // Also when the run ends by a failed allocation, which the memory freed
  // by then mostly lets the removal have; if not, nothing more can be done.
  try {
    if (created_) {
      [[maybe_unused]] const Status removed = remove();
    } else if (folder_made_) {
      [[maybe_unused]] const Status removed = remove_private_folder(folder_);
    }
  } catch (const std::bad_alloc&) {
  }
  release_private_folder(folder_hold_);
}

Status ExchangeFile::create(OutputFile& file) {
  // Where nothing can be removed, each run would leave its files for the
  // next to fail on: refused before anything is made.
  if (in_append_only_folder(name_)) {
    return Status::error(folder_named(name_), std::string(kAppendOnlyFolder) + "; run hexnote in another folder",
                         ErrorKind::kAccessDenied);
  }
  // Once taken, the lock is held until the run ends, through every file
  // created at the name.
  if (!locked_) {
    if (Status status = lock_.acquire(name_); !status.ok()) return status;
    locked_ = true;
  }
  const ScratchNames scratch = scratch_names_of(name_);
  // The old content of a replaced file and its complete new content: the
  // target's name may hold neither, so nothing is cleared, the text that
  // was pasted for them included.
  if (is_leftover(scratch.partial) && is_leftover(scratch.backup)) {
    return Status::error(scratch.backup, kCutOffReplacement);
  }
  // Under the lock, whatever stands at the name was left by a run that has
  // ended; it is never written or read through.
  if (Status status = remove_entry(name_); !status.ok()) {
    if (owned_by_another_user(name_)) return Status::error(name_, kOtherUsersFile, status.cause());
    return status;
  }
  remove_leftover(scratch.partial);
  remove_leftover(scratch.backup);
  bool name_taken = false;
  const DeferredInterrupts deferred;
  if (Status status = make_private_folder(folder_, name_, folder_hold_); !status.ok()) {
    if (status.cause() == ErrorKind::kNoSpace) return cannot_create_in_folder(folder_named(name_), status);
    return status;
  }
  folder_made_ = true;
  folder_removed_on_interrupt_.emplace(folder_);
  if (Status status = as_named(file.create_new(path_, &name_taken)); !status.ok()) {
    // Nothing but another program can have put it back since; trying again
    // would only race with it.
    if (name_taken) return Status::error(name_, "taken again by another program while it was replaced");
    // A file system with no room or no inode left for a new file is what
    // the user must change, by the folder's name.
    if (status.cause() == ErrorKind::kNoSpace) return cannot_create_in_folder(folder_named(name_), status);
    return status;
  }
  created_ = true;
  removed_on_interrupt_.emplace(path_);
  lock_.mark_exchange_file(path_);
  return {};
}

void ExchangeFile::clear_if_ended() {
  // Only where something was left: taking the lock for nothing would turn
  // away a run of that mode starting at the same moment.
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder_, error))) return;
  ExchangeLock lock;
  if (!lock.acquire(name_).ok()) return;
  [[maybe_unused]] const Status removed = remove_private_folder(folder_);
}

Status ExchangeFile::remove() {
  Status status = as_named(delete_file(path_));
  if (status.ok()) {
    created_ = false;
    removed_on_interrupt_.reset();
    // What an editor wrote beside the file, or left open: the next run
    // clears what stays of it.
    release_private_folder(folder_hold_);
    if (Status folder = remove_private_folder(folder_); folder.ok()) {
      folder_made_ = false;
      folder_removed_on_interrupt_.reset();
    }
  }
  return status;
}

}  // namespace hexnote

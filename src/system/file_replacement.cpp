#include "system/file_replacement.h"

#include <algorithm>
#include <new>

#include "system/file_entries.h"
#include "system/folder_names.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

// Whether the names `a` and `b` are in one folder, whatever the spelling.
bool in_one_folder(const std::string& a, const std::string& b) {
  const std::string_view first = folder_of(a);
  const std::string_view second = folder_of(b);
  if (first == second) return true;
  return names_same_file(std::string(first) + ".", std::string(second) + ".");
}

}  // namespace

FileReplacement::~FileReplacement() {
  // A run ended by a failed allocation cleans up here too; if even that
  // fails, there is nothing more to be done.
  try {
    abandon();
  } catch (const std::bad_alloc&) {
  }
}

Status FileReplacement::begin(const std::string& target, const ScratchNames& scratch) {
  target_ = target;
  scratch_ = scratch;
  if (Status status = folder_.pin(target, path_); !status.ok()) {
    failure_ = status;
    return failure_;
  }
  if (in_append_only_folder(path_)) {
    failure_ = Status::error(folder_named(target_), kAppendOnlyFolder, ErrorKind::kAccessDenied);
    return failure_;
  }
  // What may not be replaced names itself: the target, or a folder in it.
  bool made_anew = false;
  if (Status status = check_replaceable(path_, &made_anew); !status.ok()) {
    failure_ = status.what() == path_ ? Status::error(target_, status.reason(), status.cause()) : status;
    return failure_;
  }
  // A new file is made as any program makes one, so that it gets just what
  // the file system gives a new file there (on FUSE, not what the kernel
  // would derive from the folder's default access list).
  if (made_anew) access_ = NewFileAccess::kAsAnyNewFile;
  // Room for whatever name the new content gets, so that recording it once
  // the file exists takes no allocation that could fail.
  temporary_.reserve(std::max(path_.size(), scratch_.partial.size()) + 16);
  const DeferredInterrupts deferred;
  bool unsupported = false;
  Status status = file_.create_unnamed(path_, unsupported, access_);
  if (unsupported) status = create_named();
  if (!status.ok()) {
    // The folder is what the user must change, not the file; unless the
    // process is the cause.
    failure_ = status.cause() == ErrorKind::kTooManyFiles ? Status::error(target_, status.reason(), status.cause())
                                                          : cannot_create_in_folder(folder_named(target), status);
    return failure_;
  }
  return {};
}

Status FileReplacement::create_named() {
  // The scratch name first: the next run clears it should this one be
  // killed. It may be taken by what this run must leave alone. A target in
  // another folder gets its new content there, where that folder keeps out
  // whom it keeps out of the target.
  if (!scratch_.partial.empty() && in_one_folder(scratch_.partial, path_)) {
    bool name_taken = false;
    if (file_.create_new(scratch_.partial, &name_taken, access_).ok()) {
      temporary_ = scratch_.partial;
      removed_on_interrupt_.emplace(temporary_);
      return {};
    }
  }
  if (Status status = file_.create_beside(path_, access_); !status.ok()) return status;
  temporary_ = file_.name();
  removed_on_interrupt_.emplace(temporary_);
  return {};
}

Status FileReplacement::name_new_content() {
  bool name_taken = false;
  // The scratch name only in the target's own folder, as in create_named().
  if (!scratch_.partial.empty() && in_one_folder(scratch_.partial, path_) &&
      file_.link_as(scratch_.partial, name_taken).ok()) {
    temporary_ = scratch_.partial;
  } else {
    const std::string folder(folder_of(path_));
    Status status;
    for (int attempt = 0; attempt < kSpareNameAttempts && temporary_.empty(); ++attempt) {
      const std::string name = spare_name_in(folder);
      status = file_.link_as(name, name_taken);
      if (status.ok()) temporary_ = name;
      if (!status.ok() && !name_taken) return status;
    }
    if (temporary_.empty()) return Status::error(target_, "no free name for a temporary file");
  }
  removed_on_interrupt_.emplace(temporary_);
  return {};
}

Status FileReplacement::write(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  Status status = file_.write(bytes);
  return status.ok() ? status : fail(status);
}

Status FileReplacement::commit() {
  if (!failure_.ok()) return failure_;
  const Status kept = file_.take_permissions_of(path_);
  if (!kept.ok()) return fail(kept);
  if (Status status = file_.sync(); !status.ok()) return fail(status);
  // An interrupt waits until the new content is in place: a name given to
  // it would stay otherwise, and on Windows the replacement takes more than
  // one step, where removing the new content in between would leave
  // neither the old nor the new file.
  const DeferredInterrupts deferred;
  if (file_.is_unnamed()) {
    if (Status status = name_new_content(); !status.ok()) return fail(status);
  }
  if (Status status = file_.close(); !status.ok()) return fail(status);
  Status status = replace_file(temporary_, path_, scratch_.backup);
  if (!status.ok()) return fail(status);
  temporary_.clear();
  removed_on_interrupt_.reset();
  if (kept.is_warning() && status.is_warning()) {
    return Status::warning(target_, kept.reason() + "; and " + status.reason());
  }
  if (kept.is_warning()) return Status::warning(target_, kept.reason());
  if (status.is_warning()) return Status::warning(target_, status.reason());
  return {};
}

void FileReplacement::abandon() {
  // Unnamed new content goes with its handle.
  file_.discard();
  if (temporary_.empty()) return;
  // Nothing better can be done about a temporary file that will not go; the
  // run reports the failure that led here.
  [[maybe_unused]] const Status removed = delete_file(temporary_);
  temporary_.clear();
  removed_on_interrupt_.reset();
}

Status FileReplacement::fail(const Status& status) {
  abandon();
  failure_ = Status::error(target_, status.reason(), status.cause());
  return failure_;
}

}  // namespace hexnote

// Replacing a file with new content, so that it has either its old content
// or the whole new one.
#ifndef HEXNOTE_SYSTEM_FILE_REPLACEMENT_H_
#define HEXNOTE_SYSTEM_FILE_REPLACEMENT_H_

#include <optional>
#include <string>
#include <string_view>

#include "system/folder_pin.h"
#include "system/interrupt.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

// Names a run may use while it replaces a file, for the next run to clear
// should this one be killed. Empty: names no other run knows.
struct ScratchNames {
  std::string partial;  // the new content while it is written
  std::string backup;   // the replaced file for a moment (Windows)
};

// New content for a file, written beside it and put in its place only when
// complete: until commit() succeeds the file keeps its old content, and a
// replacement dropped before that leaves nothing behind. The new content of
// an existing file is private while it is written (a new file's has from
// the start what any new file gets in its folder), and where the file
// system allows it has no name until it is complete, so that even a killed run leaves nothing; in
// place it has the permissions, access list and extended attributes of the
// file it replaces, or what a new file gets in its folder. A run
// interrupted meanwhile removes it.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Starts the new content of `target`; where it needs a name while it is
  // written, `scratch.partial` when that folder is on the target's file
  // system. Fails when an existing target is a directory, not a regular
  // file, or read-only, or when nothing can be created in its folder.
  Status begin(const std::string& target, const ScratchNames& scratch = {});

  bool has_begun() const { return file_.is_open(); }

  // Adds `bytes` to the new content. Once a write has failed, every later
  // write and commit() fail the same way.
  Status write(std::string_view bytes);

  // Makes the new content durable, with the target's permissions, and puts
  // it in the target's place, durably too. What of the target's attributes
  // could not be kept is a warning.
  Status commit();

 private:
  // Creates the new content under a name, for a file system that cannot
  // hold it unnamed.
  Status create_named();
  // Gives the unnamed new content a name beside the target.
  Status name_new_content();
  // Removes the new content, leaving the target as it was.
  void abandon();
  // Abandons the new content; reports `status` as a failure of the target
  // and keeps it as the outcome of every later call.
  Status fail(const Status& status);

  std::string target_;      // as the user named it, for messages
  std::string path_;        // the same, through the pinned folder
  std::string temporary_;   // the new content's name while it exists
  ScratchNames scratch_;
  FolderPin folder_;
  OutputFile file_;
  Status failure_;
  // Who may use the new content: the user alone while an existing file
  // has not given it its permissions; a new file has its own from the start.
  NewFileAccess access_ = NewFileAccess::kPrivate;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILE_REPLACEMENT_H_

// File access for both runs. Names are used as the user gave them, relative
// to the current directory; on Windows every "/" in them becomes "\".
// Every failure comes back as a Status naming the file and the reason.
#ifndef HEXNOTE_SYSTEM_FILES_H_
#define HEXNOTE_SYSTEM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "system/interrupt.h"
#include "system/status.h"

namespace hexnote {

// A regular file open for reading only, or a stream read through a
// function. Closes itself.
class InputFile {
 public:
  // Reads up to `capacity` bytes of a stream into `buffer`; `count` 0 only
  // at its end.
  using ReadFunction = std::function<Status(char* buffer, std::size_t capacity, std::size_t& count)>;

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens the existing regular file `name`; never creates or changes a file.
  // Fails for a missing file, a directory, a device or a pipe.
  Status open(const std::string& name);

  // Opens `name` as open() does, for a file that others sharing the folder
  // may have put in the place of one of ours: never through a link, and on
  // POSIX systems only a file of the user running hexnote. Fails for a link
  // and for another user's file, saying so.
  Status open_own(const std::string& name);

  // Reads through `read` from now on, a stream such as a pipe or the text
  // of the clipboard, under `name` (for messages); size() is then 0.
  void read_from(ReadFunction read, std::string name);

  // The file's size in bytes when it was opened; 0 for a stream.
  std::uint64_t size() const { return size_; }

  // Reads up to `capacity` bytes, fewer only at the end of the file; `count`
  // is how many were read.
  Status read(char* buffer, std::size_t capacity, std::size_t& count);

  // Whether `other` names this same file, in whatever spelling or link.
  bool is_same_file_as(const std::string& other) const;

  const std::string& name() const { return name_; }

 private:
  // Opens `name`; `own` as open_own() has it.
  Status open_file(const std::string& name, bool own);

  // read() through the stream's function.
  Status read_stream(char* buffer, std::size_t capacity, std::size_t& count);

  std::string name_;
  std::intptr_t handle_ = -1;
  std::uint64_t size_ = 0;
  ReadFunction stream_;
};

// Who may use a file from the moment it is created.
enum class NewFileAccess {
  kPrivate,  // its owner alone (mode 0600 on POSIX systems)
  // Whoever any program's new file in its folder lets in (mode 0666 less
  // the umask, or what the folder's default access list gives; on Windows
  // the folder's inherited security either way).
  kAsAnyNewFile,
};

// A file, or a stream written through a function, open for writing through
// a buffer. Closing reports every failure of the writes it still had to do;
// a file dropped without close() is closed without writing out its buffer.
class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Writes all of `bytes` to a stream.
  using WriteFunction = std::function<Status(std::string_view bytes)>;
  // Ends a stream: `complete` after close(), false when it is discarded.
  using EndFunction = std::function<Status(bool complete)>;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates `name`, or empties the existing file of that name.
  Status create(const std::string& name);

  // Creates `name` as a new file, by default one that only its owner may
  // read and write; fails when anything, a link included, already stands at
  // that name, and then sets `*name_taken` if given.
  Status create_new(const std::string& name, bool* name_taken = nullptr,
                    NewFileAccess access = NewFileAccess::kPrivate);

  // Creates a new file under a name not yet taken in the folder of `beside`.
  Status create_beside(const std::string& beside, NewFileAccess access = NewFileAccess::kPrivate);

  // Creates a new file without a name in the folder of `beside`, where the
  // file system can hold one (Linux); it is gone once closed unless
  // link_as() named it. Sets `unsupported` where it cannot.
  Status create_unnamed(const std::string& beside, bool& unsupported,
                        NewFileAccess access = NewFileAccess::kPrivate);

  // Gives a file made by create_unnamed() the name `name`; fails when
  // anything stands there, and then sets `name_taken`.
  Status link_as(const std::string& name, bool& name_taken);

  // Writes through `write` from now on, a stream such as a pipe or the
  // clipboard, under `name` (for messages); close() ends it with `end`.
  void write_to(WriteFunction write, EndFunction end, std::string name);

  // Writes out the buffer and waits until the content is on the storage
  // device; the file stays open.
  Status sync();

  // Writes `bytes` after what was written before.
  Status write(std::string_view bytes);

  // Writes out the buffer and closes the file; with `durable`, first waits
  // until the content is on the storage device.
  Status close(bool durable = false);

  // Closes the file without writing out its buffer, for a file that is
  // about to be removed.
  void discard();

  // Writes out the buffer, then gives the file the permissions, access list
  // and extended attributes (and, where the system lets it, the owner) that
  // the existing file `model` has, or those a new file gets in the folder of
  // `model` when it does not exist. Writing comes first: a write would clear
  // the set-user-ID and set-group-ID bits again. A file created as any new
  // file is has what it needs already when `model` does not exist. What
  // could not be carried over is a warning naming it; the file is then
  // never more open than `model` was. A `model` with other names (hard
  // links) is a warning too: they keep its old content, and what the new
  // file did not take from it for that (its owner, group, set-user-ID and
  // set-group-ID bits and capabilities) is named.
  Status take_permissions_of(const std::string& model);

  bool is_open() const { return handle_ != -1 || stream_write_ != nullptr; }
  // Whether the file is open and has no name yet.
  bool is_unnamed() const { return is_open() && unnamed_; }
  const std::string& name() const { return name_; }

 private:
  // Opens `name` for writing: `only_new` creates it exclusively with
  // `access`, without following a link, and sets `name_taken` when the name
  // was in use; otherwise it is created or emptied.
  Status open_handle(const std::string& name, bool only_new, bool& name_taken,
                     NewFileAccess access = NewFileAccess::kPrivate);
  // Makes ready to take over a handle for `name`: all a file needs is
  // allocated before it is created, so that a failed allocation never
  // comes between a new file and the one who must remove it.
  void prepare(const std::string& name);
  // Takes over the opened platform handle for the prepared name.
  void adopt(std::intptr_t handle) { handle_ = handle; }
  Status write_through(const char* bytes, std::size_t count);
  // write_through() to the file or the stream.
  Status write_out(const char* bytes, std::size_t count);
  Status flush();
  Status close_handle(bool durable);
  Status sync_handle();

  std::string name_;
  std::intptr_t handle_ = -1;
  bool unnamed_ = false;
  NewFileAccess access_ = NewFileAccess::kPrivate;  // as it was created
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  WriteFunction stream_write_;
  EndFunction stream_end_;
};

// The folder of a name, held open once it has been reached without passing
// through another user's link, so that what follows happens in that folder
// even when its name is changed meanwhile.
class FolderPin {
 public:
  FolderPin() = default;
  FolderPin(const FolderPin&) = delete;
  FolderPin& operator=(const FolderPin&) = delete;
  ~FolderPin();

  // Reaches the folder of `name` part by part and gives in `pinned` a name
  // of the same file that leads through the folder held (on POSIX systems
  // with /proc; elsewhere `name` itself). Fails for a missing folder and
  // for a folder part that is another user's link.
  Status pin(const std::string& name, std::string& pinned);

 private:
  std::intptr_t handle_ = -1;
};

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

// The characters that end a folder in a name on this platform.
extern const std::string_view kFolderSeparators;

// The folder of `name` as a message names it: as spelled in the name, or
// the current folder's path.
std::string folder_named(const std::string& name);

// The current folder's path; "." when it cannot be told.
std::string current_folder_name();

// The folder part of `name` with its last separator, or empty.
std::string_view folder_of(std::string_view name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILES_H_

// Writing new files through a buffer. Names are used as the user gave them, relative
// to the current directory; on Windows every "/" in them becomes "\".
// Every failure comes back as a Status naming the file and the reason.
#ifndef HEXNOTE_SYSTEM_OUTPUT_FILE_H_
#define HEXNOTE_SYSTEM_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "system/status.h"

namespace hexnote {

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

  // Writes out the buffer and closes the file.
  Status close();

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
  // Creates `name` for writing, exclusively and with `access`, without
  // following a link; sets `name_taken` when the name was in use.
  Status open_handle(const std::string& name, bool& name_taken, NewFileAccess access);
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
  Status close_handle();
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

// A name in `folder` (empty, or ending in a separator) that no other run
// picks at the same moment, for a file to be made there: short (13
// characters at most), so that it fits wherever a target's name of that
// length would. A taken one is skipped by trying another, up to
// kSpareNameAttempts times.
std::string spare_name_in(const std::string& folder);
inline constexpr int kSpareNameAttempts = 100;

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_OUTPUT_FILE_H_

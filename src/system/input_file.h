// Reading files. Names are used as the user gave them, relative
// to the current directory; on Windows every "/" in them becomes "\".
// Every failure comes back as a Status naming the file and the reason.
#ifndef HEXNOTE_SYSTEM_INPUT_FILE_H_
#define HEXNOTE_SYSTEM_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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

  // Goes back to the file's start, for reading it once more; fails for a
  // stream.
  Status rewind();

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

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_INPUT_FILE_H_

// A file for what a run must read again and should not hold in memory: it
// has no name anyone can open (on Windows one that only this run can open,
// and that goes with its last handle), and it is gone once closed or once
// the run ends, an interrupt or a kill included.
#ifndef HEXNOTE_SYSTEM_SCRATCH_FILE_H_
#define HEXNOTE_SYSTEM_SCRATCH_FILE_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "system/input_file.h"
#include "system/status.h"

namespace hexnote {

class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Makes the file: on Linux without a name in the current folder, or where
  // its file system cannot hold one in the folder for temporary files; on
  // Windows in the folder for temporary files. Fails where neither can.
  Status create();

  // Writes `bytes` after what was written before.
  Status append(std::string_view bytes);

  // Makes `in` read all that was appended so far, from the start, keeping
  // the file open while it reads. Any number of times.
  void read_into(InputFile& in);

  bool is_open() const;

  // Closes the file, which then goes with the last reader read_into() made.
  void close() {
    handle_.reset();
    size_ = 0;
  }

 private:
  // The platform's handle, shared with the readers read_into() made.
  struct Handle;
  std::shared_ptr<Handle> handle_;
  std::uint64_t size_ = 0;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_SCRATCH_FILE_H_

/*
 * Buffers output and sends it either to a platform file handle or to a stream function. write()
 * fills the buffer, and flush() empties it through write_out(), which picks the target by whether
 * stream_write_ is set. prepare() must have run before any write, since it allocates the buffer;
 * both ways of opening shown here reach it. close() finishes the output, while discard(), also run
 * by the destructor, drops what is still buffered.
 */
#include "system/output_file.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "system/folder_names.h"

namespace hexnote {

Status OutputFile::create_new(const std::string& name, bool* name_taken, NewFileAccess access) {
  bool taken = false;
  Status status = open_handle(name, taken, access);
  if (name_taken != nullptr) *name_taken = taken;
  return status;
}

// The serial starts at the clock, so that runs started one after the other
// pick different names.
std::string spare_name_in(const std::string& folder) {
  static std::uint64_t serial =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  ++serial;
  // The remainder keeps the number to four digits: serial 1230007 gives ".hexnote-7", and the next
  // call ".hexnote-8".
  return folder + ".hexnote-" + std::to_string(serial % 10000);
}

Status OutputFile::create_beside(const std::string& beside, NewFileAccess access) {
  const std::string folder(folder_of(beside));
  for (int attempt = 0; attempt < kSpareNameAttempts; ++attempt) {
    bool name_taken = false;
    Status status = open_handle(spare_name_in(folder), name_taken, access);
    // Only a taken name is worth another try; success and every other failure return at once.
    if (!name_taken) return status;
  }
  return Status::error(beside, "no free name for a temporary file");
}

Status OutputFile::sync() {
  if (Status status = flush(); !status.ok()) return status;
  // A stream has no handle to sync, so handing it the bytes is all that is done.
  return stream_write_ ? Status() : sync_handle();
}

void OutputFile::write_to(WriteFunction write, EndFunction end, std::string name) {
  discard();
  prepare(name);
  stream_write_ = std::move(write);
  stream_end_ = std::move(end);
}

Status OutputFile::write_out(const char* bytes, std::size_t count) {
  return stream_write_ ? stream_write_({bytes, count}) : write_through(bytes, count);
}

void OutputFile::prepare(const std::string& name) {
  name_ = name;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  buffered_ = 0;
}

Status OutputFile::write(std::string_view bytes) {
  // Large writes skip the copy into the buffer.
  if (buffered_ == 0 && bytes.size() >= kBufferSize / 4) return write_out(bytes.data(), bytes.size());
  // buffered_ never exceeds kBufferSize, so the subtraction cannot wrap. With 60000 bytes held,
  // 5536 still fit; a write of 6000 flushes first and then starts the buffer afresh.
  if (bytes.size() <= kBufferSize - buffered_) {
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
    return {};
  }
  if (Status status = flush(); !status.ok()) return status;
  if (bytes.size() >= kBufferSize) return write_out(bytes.data(), bytes.size());
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  buffered_ = bytes.size();
  return {};
}

Status OutputFile::flush() {
  const std::size_t count = buffered_;
  // Reset before writing, so that bytes whose write failed are not sent again by a later flush or
  // close().
  buffered_ = 0;
  return count == 0 ? Status() : write_out(buffer_.get(), count);
}

Status OutputFile::close() {
  if (!is_open()) return {};
  const Status written = flush();
  if (stream_write_) {
    const EndFunction end = std::move(stream_end_);
    // Both members are cleared before the end function runs, so the object already counts as
    // closed during that call.
    stream_write_ = nullptr;
    stream_end_ = nullptr;
    const Status ended = end ? end(written.ok()) : Status();
    // The end function is told of a failed flush, but the earlier failure is the one reported.
    return written.ok() ? ended : written;
  }
  const Status closed = close_handle();
  return written.ok() ? closed : written;
}

void OutputFile::discard() {
  buffered_ = 0;
  if (stream_write_) {
    const EndFunction end = std::move(stream_end_);
    stream_write_ = nullptr;
    stream_end_ = nullptr;
    if (end) {
      [[maybe_unused]] const Status ended = end(false);
    }
    return;
  }
  // The file is about to be removed: what closing it says does not matter.
  if (is_open()) {
    [[maybe_unused]] const Status closed = close_handle();
  }
}

OutputFile::~OutputFile() {
  // Closing can throw bad_alloc through os_error, and an exception leaving a destructor would
  // terminate the program.
  try {
    discard();
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace hexnote

/*
 * Buffers output and puts new content in a file's place only once it is complete. FileReplacement
 * checks the target, writes through an OutputFile to a temporary file in the target's folder, and
 * on commit closes that file before it takes the target's name. A failure on the way, or
 * destruction before commit, deletes the temporary file.
 */
#include "run/files.h"

#include <chrono>
#include <cstring>

namespace hexnote {

Status OutputFile::create(const std::string& name) {
  bool name_taken = false;
  return open_handle(name, false, name_taken);
}

Status OutputFile::create_beside(const std::string& beside) {
  // A name no other run picks at the same moment; a taken one is skipped.
  // It is short (13 characters at most), so that it fits wherever a target's
  // name of that length would.
  static std::uint64_t serial =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::string folder(folder_of(beside));
  for (int attempt = 0; attempt < 100; ++attempt) {
    ++serial;
    const std::string name = folder + ".hexnote-" + std::to_string(serial % 10000);
    bool name_taken = false;
    Status status = open_handle(name, true, name_taken);
    // Only a taken name is worth another number; success and other failures end the search.
    if (!name_taken) return status;
  }
  return Status::error(beside, "no free name for a temporary file beside it");
}

Status OutputFile::write(std::string_view bytes) {
  // Large writes skip the copy into the buffer.
  if (buffered_ == 0 && bytes.size() >= kBufferSize / 4) return write_through(bytes.data(), bytes.size());
  // buffered_ stays within kBufferSize, so the subtraction cannot wrap.
  if (bytes.size() <= kBufferSize - buffered_) {
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
    return {};
  }
  if (Status status = flush(); !status.ok()) return status;
  if (bytes.size() >= kBufferSize) return write_through(bytes.data(), bytes.size());
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  buffered_ = bytes.size();
  return {};
}

Status OutputFile::flush() {
  const std::size_t count = buffered_;
  // Cleared before the write, so bytes of a failed flush are not written again by close().
  buffered_ = 0;
  return count == 0 ? Status() : write_through(buffer_.get(), count);
}

Status OutputFile::close(bool durable) {
  if (!is_open()) return {};
  const Status written = flush();
  // The handle is closed even after a failed flush, whose error is the one returned.
  const Status closed = close_handle(durable && written.ok());
  return written.ok() ? closed : written;
}

void OutputFile::discard() {
  buffered_ = 0;
  if (is_open()) close_handle(false);
}

OutputFile::~OutputFile() { discard(); }

FileReplacement::~FileReplacement() { abandon(); }

Status FileReplacement::begin(const std::string& target) {
  target_ = target;
  if (Status status = check_replaceable(target); !status.ok()) return status;
  if (Status status = file_.create_beside(target); !status.ok()) {
    return Status::error(target, status.reason());
  }
  // A non-empty temporary_ marks a file that abandon() must delete.
  temporary_ = file_.name();
  return {};
}

Status FileReplacement::write(std::string_view bytes) {
  Status status = file_.write(bytes);
  return status.ok() ? status : fail(status);
}

Status FileReplacement::commit() {
  Status status = file_.close(true);
  if (status.ok()) status = replace_file(temporary_, target_);
  if (!status.ok()) return fail(status);
  // The replacement is done: the destructor must find nothing to delete.
  temporary_.clear();
  return {};
}

void FileReplacement::abandon() {
  if (temporary_.empty()) return;
  file_.discard();
  delete_file(temporary_);
  temporary_.clear();
}

Status FileReplacement::fail(const Status& status) {
  abandon();
  // The error names the target, not the temporary file.
  return Status::error(target_, status.reason());
}

}  // namespace hexnote

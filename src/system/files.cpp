#include "system/files.h"

#include <chrono>
#include <cstring>

#include "system/os_error.h"

namespace hexnote {
std::string folder_named(const std::string& name) {
  std::string_view folder = folder_of(name);
  if (folder.size() > 1) return std::string(folder.substr(0, folder.size() - 1));
  if (!folder.empty()) return std::string(folder);
  return current_folder_name();
}

Status OutputFile::create(const std::string& name) {
  bool name_taken = false;
  return open_handle(name, false, name_taken);
}

Status OutputFile::create_new(const std::string& name, bool* name_taken) {
  bool taken = false;
  Status status = open_handle(name, true, taken);
  if (name_taken != nullptr) *name_taken = taken;
  return status;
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
    if (!name_taken) return status;
  }
  return Status::error(beside, "no free name for a temporary file");
}

void OutputFile::adopt(const std::string& name, std::intptr_t handle) {
  name_ = name;
  handle_ = handle;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  buffered_ = 0;
}

Status OutputFile::write(std::string_view bytes) {
  // Large writes skip the copy into the buffer.
  if (buffered_ == 0 && bytes.size() >= kBufferSize / 4) return write_through(bytes.data(), bytes.size());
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
  buffered_ = 0;
  return count == 0 ? Status() : write_through(buffer_.get(), count);
}

Status OutputFile::close(bool durable) {
  if (!is_open()) return {};
  const Status written = flush();
  const Status closed = close_handle(durable && written.ok());
  return written.ok() ? closed : written;
}

void OutputFile::discard() {
  buffered_ = 0;
  // The file is about to be removed: what closing it says does not matter.
  if (is_open()) {
    [[maybe_unused]] const Status closed = close_handle(false);
  }
}

OutputFile::~OutputFile() { discard(); }

FileReplacement::~FileReplacement() { abandon(); }

Status FileReplacement::begin(const std::string& target) {
  target_ = target;
  if (Status status = folder_.pin(target, path_); !status.ok()) {
    failure_ = status;
    return failure_;
  }
  // What may not be replaced names itself: the target, or a folder in it.
  if (Status status = check_replaceable(path_); !status.ok()) {
    failure_ = status.what() == path_ ? Status::error(target_, status.reason()) : status;
    return failure_;
  }
  const DeferredInterrupts deferred;
  if (Status status = file_.create_beside(path_); !status.ok()) {
    // The folder is what the user must change, not the file.
    failure_ = cannot_create_in_folder(folder_named(target), status);
    return failure_;
  }
  temporary_ = file_.name();
  removed_on_interrupt_ = std::make_unique<RemovedOnInterrupt>(temporary_);
  return {};
}

Status FileReplacement::write(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  Status status = file_.write(bytes);
  return status.ok() ? status : fail(status);
}

Status FileReplacement::commit() {
  if (!failure_.ok()) return failure_;
  Status status = file_.take_permissions_of(path_);
  if (status.ok()) status = file_.close(true);
  if (!status.ok()) return fail(status);
  // An interrupt waits until the new content is in place: on Windows the
  // replacement takes more than one step, and removing the new content in
  // between would leave neither the old nor the new file.
  const DeferredInterrupts deferred;
  status = replace_file(temporary_, path_);
  if (!status.ok()) return fail(status);
  if (status.is_warning()) status = Status::warning(target_, status.reason());
  temporary_.clear();
  removed_on_interrupt_.reset();
  return status;
}

void FileReplacement::abandon() {
  if (temporary_.empty()) return;
  file_.discard();
  // Nothing better can be done about a temporary file that will not go; the
  // run reports the failure that led here.
  [[maybe_unused]] const Status removed = delete_file(temporary_);
  temporary_.clear();
  removed_on_interrupt_.reset();
}

Status FileReplacement::fail(const Status& status) {
  abandon();
  failure_ = Status::error(target_, status.reason());
  return failure_;
}

std::string_view folder_of(std::string_view name) {
  const std::size_t last = name.find_last_of(kFolderSeparators);
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

}  // namespace hexnote

// Scratch files on Linux: O_TMPFILE, which gives a file no name at all.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "system/os_error.h"
#include "system/scratch_file.h"

namespace hexnote {

struct ScratchFile::Handle {
  explicit Handle(int fd) : fd(fd) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { ::close(fd); }
  int fd;
};

namespace {

// What messages call a scratch file.
constexpr const char* kScratchName = "temporary file";

int open_unnamed_in(const char* folder) {
  return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0600);
}

}  // namespace

ScratchFile::~ScratchFile() = default;

bool ScratchFile::is_open() const { return handle_ != nullptr; }

Status ScratchFile::create() {
  handle_.reset();
  size_ = 0;
  // The current folder has room for what is rebuilt there; a file system
  // without unnamed files (NFS, FAT) hands over to the temporary folder.
  int fd = open_unnamed_in(".");
  if (fd < 0) {
    const char* temporary = std::getenv("TMPDIR");
    fd = open_unnamed_in(temporary != nullptr && *temporary == '/' ? temporary : "/tmp");
  }
  if (fd < 0) return os_error(kScratchName, errno);
  handle_ = std::make_shared<Handle>(fd);
  return {};
}

Status ScratchFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::pwrite(handle_->fd, bytes.data(), bytes.size(), static_cast<off_t>(size_));
    if (done < 0) {
      if (errno == EINTR) continue;
      return os_error(kScratchName, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
    size_ += static_cast<std::uint64_t>(done);
  }
  return {};
}

void ScratchFile::read_into(InputFile& in) {
  auto at = std::make_shared<std::uint64_t>(0);
  in.read_from(
      [handle = handle_, at, size = size_](char* buffer, std::size_t capacity, std::size_t& count) {
        count = 0;
        const std::uint64_t left = size - *at;
        const std::size_t wanted = left < capacity ? static_cast<std::size_t>(left) : capacity;
        for (;;) {
          if (wanted == 0) return Status();
          const ssize_t got = ::pread(handle->fd, buffer, wanted, static_cast<off_t>(*at));
          if (got < 0 && errno == EINTR) continue;
          if (got < 0) return os_error(kScratchName, errno);
          // A file that gives less than was written is no copy of it.
          if (got == 0) return Status::error(kScratchName, "shorter than what was written to it");
          count = static_cast<std::size_t>(got);
          *at += count;
          return Status();
        }
      },
      kScratchName);
}

}  // namespace hexnote

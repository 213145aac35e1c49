// Scratch files on Windows: a file in the folder for temporary files that
// the system deletes with its last handle, shared with no other opener.
#include <windows.h>

#include <string>

#include "system/os_error.h"
#include "system/scratch_file.h"

namespace hexnote {

// Owns the file's HANDLE and cannot be copied, so it is closed once, when the last shared_ptr to
// it goes. That close also deletes the file, through the FILE_FLAG_DELETE_ON_CLOSE given in
// create().
struct ScratchFile::Handle {
  explicit Handle(HANDLE file) : file(file) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { CloseHandle(file); }
  HANDLE file;
};

namespace {

constexpr const char* kScratchName = "temporary file";

// The file's place at `offset`, for a read or write there.
OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED place{};
  // Windows takes the 64-bit offset in two halves: 5 GiB (0x140000000) gives Offset 0x40000000 and
  // OffsetHigh 1.
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

}  // namespace

ScratchFile::~ScratchFile() = default;

bool ScratchFile::is_open() const { return handle_ != nullptr; }

Status ScratchFile::create() {
  // Lets go of an earlier file, which readers made from it still keep open, and starts the count
  // at 0 so that the first append goes to the start of the new one.
  handle_.reset();
  size_ = 0;
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return last_os_error(kScratchName);
  // A name no other run picks: the process and a count.
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = std::wstring(folder) + L"hexnote-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made) + L".tmp";
    // Share mode 0 keeps other openers out while the handle is open, and CREATE_NEW fails on a
    // name already there instead of opening that file. Only that failure moves on to the next
    // count.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = std::make_shared<Handle>(file);
      return {};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_os_error(kScratchName);
  }
  return last_os_error(kScratchName);
}

Status ScratchFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // Pieces of at most 1 MiB, so 2.5 MiB takes three writes. size_ grows after each one, so after
    // a failure it still counts the pieces that were written.
    const DWORD step = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    OVERLAPPED place = at_offset(size_);
    DWORD done = 0;
    if (!WriteFile(handle_->file, bytes.data(), step, &done, &place)) return last_os_error(kScratchName);
    bytes.remove_prefix(done);
    size_ += done;
  }
  return {};
}

void ScratchFile::read_into(InputFile& in) {
  auto at = std::make_shared<std::uint64_t>(0);
  // The reader holds its own share of the handle, its own position and the size as of now: close()
  // does not cut it off, and bytes appended later are not part of what it reads.
  in.read_from(
      [handle = handle_, at, size = size_](char* buffer, std::size_t capacity, std::size_t& count) {
        count = 0;
        const std::uint64_t left = size - *at;
        std::size_t wanted = left < capacity ? static_cast<std::size_t>(left) : capacity;
        if (wanted > (1u << 20)) wanted = 1u << 20;
        // Success with a count of 0 tells the reader that the text has ended.
        if (wanted == 0) return Status();
        OVERLAPPED place = at_offset(*at);
        DWORD got = 0;
        if (!ReadFile(handle->file, buffer, static_cast<DWORD>(wanted), &got, &place)) {
          return last_os_error(kScratchName);
        }
        if (got == 0) return Status::error(kScratchName, "shorter than what was written to it");
        count = got;
        *at += got;
        return Status();
      },
      kScratchName);
}

}  // namespace hexnote

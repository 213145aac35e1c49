#include "system/input_file.h"

#include <utility>

namespace hexnote {

void InputFile::read_from(ReadFunction read, std::string name) {
  stream_ = std::move(read);
  name_ = std::move(name);
  size_ = 0;
}

Status InputFile::read_stream(char* buffer, std::size_t capacity, std::size_t& count) {
  // A pipe gives what it has; the caller expects a short read only at the end.
  count = 0;
  while (count < capacity) {
    std::size_t got = 0;
    if (Status status = stream_(buffer + count, capacity - count, got); !status.ok()) return status;
    if (got == 0) break;
    count += got;
  }
  return {};
}

}  // namespace hexnote

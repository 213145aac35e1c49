/*
 * Connects the process's standard input and output to InputFile and OutputFile through callbacks
 * that call read() and write() directly, holding no buffer of their own.
 */
#include <unistd.h>

#include <cerrno>

#include "system/os_error.h"
#include "system/standard_streams.h"

namespace hexnote {

void read_standard_input(InputFile& in) {
  in.read_from(
      [](char* buffer, std::size_t capacity, std::size_t& count) {
        count = 0;
        for (;;) {
          const ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
          // A count of 0, which read() gives at the end of the input, passes on as success.
          if (got >= 0) {
            count = static_cast<std::size_t>(got);
            return Status();
          }
          if (errno != EINTR) return os_error(kStandardInputName, errno);
        }
      },
      kStandardInputName);
}

void write_standard_output(OutputFile& out) {
  // SIGPIPE is ignored for the whole run (see remove_files_on_interrupt):
  // a reader that has gone gives EPIPE here.
  out.write_to(
      [](std::string_view bytes) {
        while (!bytes.empty()) {
          const ssize_t done = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
          if (done < 0) {
            if (errno == EINTR) continue;
            return os_error(kStandardOutputName, errno);
          }
          // write() may take only part, as a pipe can: if 4096 of 10000 bytes go, the loop offers
          // the other 5904.
          bytes.remove_prefix(static_cast<std::size_t>(done));
        }
        return Status();
      },
      nullptr, kStandardOutputName);
}

}  // namespace hexnote

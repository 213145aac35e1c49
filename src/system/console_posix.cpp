// The console on POSIX systems: stderr and standard input as they are.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "system/console.h"

namespace hexnote {

void write_message_line(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool standard_input_open() { return ::fcntl(0, F_GETFD) != -1; }

bool standard_input_is_terminal() { return ::isatty(0) == 1; }

bool read_input_line() {
  // One byte at a time, so that nothing after the line is taken from input
  // that others may still read.
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(0, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return any;
    if (c == '\n') return true;
    any = true;
  }
}

InputNow take_input_at_once(char& taken) {
  pollfd input{0, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&input, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (input.revents & POLLNVAL) != 0) return InputNow::kEnd;
    if (ready == 0) return InputNow::kWouldWait;
    break;
  }
  // Readable or hung up: a read answers at once.
  for (;;) {
    const ssize_t got = ::read(0, &taken, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? InputNow::kCharacter : InputNow::kEnd;
  }
}

void wait_for_enter_before_closing(bool) {}

}  // namespace hexnote

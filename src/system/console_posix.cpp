// The console on POSIX systems: stderr and standard input as they are.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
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

namespace {

// The terminal standard input is, open for reading and writing: the
// controlling terminal where it is that one, else the terminal by its
// name; -1 when neither opens.
int open_input_terminal() {
  struct stat input;
  if (::isatty(0) != 1 || ::fstat(0, &input) != 0) return -1;
  const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controlling >= 0) {
    struct stat terminal;
    if (::fstat(controlling, &terminal) == 0 && terminal.st_rdev == input.st_rdev) return controlling;
    ::close(controlling);
  }
  const char* const name = ::ttyname(0);
  return name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

TerminalAnswer ask_at_terminal(std::string_view line) {
  const int terminal = open_input_terminal();
  if (terminal < 0) return TerminalAnswer::kNoTerminal;
  ::tcflush(terminal, TCIFLUSH);
  std::string text(line);
  text += '\n';
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(terminal, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  TerminalAnswer answer = TerminalAnswer::kEnd;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(terminal, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (c == '\n') {
      answer = TerminalAnswer::kEnter;
      break;
    }
  }
  ::close(terminal);
  return answer;
}

void wait_for_enter_before_closing(bool) {}

}  // namespace hexnote

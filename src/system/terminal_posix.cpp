// The terminal on POSIX systems: /dev/tty, the process's controlling
// terminal, whatever its standard streams are.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/os_error.h"
#include "system/terminal.h"

namespace hexnote {
namespace {

constexpr const char* kTerminalPath = "/dev/tty";

// The terminal, opened for `flags`; -1 with errno set where there is none.
int open_terminal(int flags) { return ::open(kTerminalPath, flags | O_NOCTTY | O_CLOEXEC); }

}  // namespace

bool terminal_reachable() {
  const int terminal = open_terminal(O_RDWR);
  if (terminal < 0) return false;
  ::close(terminal);
  return true;
}

TerminalMultiplexer terminal_multiplexer() {
  return multiplexer_from_environment(std::getenv("TMUX"), std::getenv("TERM"), std::getenv("STY"));
}

Status write_to_terminal(std::string_view bytes) {
  const int terminal = open_terminal(O_WRONLY);
  if (terminal < 0) return os_error(kTerminalName, errno);
  while (!bytes.empty()) {
    const ssize_t done = ::write(terminal, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(terminal);
      return os_error(kTerminalName, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  if (::close(terminal) != 0 && errno != EINTR) return os_error(kTerminalName, errno);
  return {};
}

}  // namespace hexnote

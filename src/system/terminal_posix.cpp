// The terminal on POSIX systems: /dev/tty, the process's controlling
// terminal, whatever its standard streams are.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/interrupt.h"
#include "system/os_error.h"
#include "system/terminal.h"

namespace hexnote {
namespace {

constexpr const char* kTerminalPath = "/dev/tty";

// The terminal, opened for `flags`; -1 with errno set where there is none.
int open_terminal(int flags) { return ::open(kTerminalPath, flags | O_NOCTTY | O_CLOEXEC); }

// The terminal a TerminalPasteInput holds and the settings it had, where a
// signal handler can reach them.
int paste_terminal = -1;
struct termios paste_settings;

// The settings the paste is read with, and the handlers of SIGTSTP and
// SIGCONT before the paste's own.
struct termios paste_reading_settings;
struct sigaction stop_before;
struct sigaction continue_before;

// Puts the terminal's settings back; safe in a signal handler.
void restore_paste_terminal() {
  if (paste_terminal < 0) return;
  ::tcflush(paste_terminal, TCIFLUSH);
  ::tcsetattr(paste_terminal, TCSANOW, &paste_settings);
}

// Gives the terminal the paste's settings again once the run goes on after
// a stop: a shell that took the terminal back meanwhile set its own. From
// the background the change stops the run (SIGTTOU) until it is brought
// to the foreground, where it then takes effect.
extern "C" void on_paste_continue(int) {
  const int saved_errno = errno;
  if (paste_terminal >= 0) ::tcsetattr(paste_terminal, TCSANOW, &paste_reading_settings);
  errno = saved_errno;
}

// Ctrl+Z while a paste is read: the terminal gets its settings back before
// the run stops, so that the shell it returns to has its echo; the stop
// itself is the signal's default action.
extern "C" void on_paste_stop(int signal_number) {
  const int saved_errno = errno;
  if (paste_terminal >= 0) ::tcsetattr(paste_terminal, TCSANOW, &paste_settings);
  struct sigaction own;
  ::sigaction(signal_number, nullptr, &own);
  ::signal(signal_number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(signal_number);
  // Here once continued.
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  ::sigaction(signal_number, &own, nullptr);
  on_paste_continue(SIGCONT);
  errno = saved_errno;
}

// SIGTSTP and SIGCONT held back while the paste's handlers and settings
// are put in place or taken away.
class StopsHeldBack {
 public:
  StopsHeldBack() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTSTP);
    sigaddset(&stops, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &stops, &before_);
  }
  StopsHeldBack(const StopsHeldBack&) = delete;
  StopsHeldBack& operator=(const StopsHeldBack&) = delete;
  ~StopsHeldBack() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// Installs the paste's handlers of SIGTSTP and SIGCONT; a SIGTSTP that
// whoever started hexnote had ignored stays ignored.
void handle_stops() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_paste_continue;
  ::sigaction(SIGCONT, &action, &continue_before);
  ::sigaction(SIGTSTP, nullptr, &stop_before);
  if (stop_before.sa_handler == SIG_IGN) return;
  action.sa_handler = on_paste_stop;
  ::sigaction(SIGTSTP, &action, nullptr);
}

void stop_handling_stops() {
  ::sigaction(SIGTSTP, &stop_before, nullptr);
  ::sigaction(SIGCONT, &continue_before, nullptr);
}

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

Status write_sequence_to_terminal(std::string_view sequence) { return write_to_terminal(sequence); }

Status TerminalPasteInput::open() {
  close();
  const int terminal = open_terminal(O_RDWR);
  if (terminal < 0) return os_error(kTerminalName, errno);
  struct termios settings;
  if (::tcgetattr(terminal, &settings) != 0) {
    const int error = errno;
    ::close(terminal);
    return os_error(kTerminalName, error);
  }
  {
    DeferredInterrupts deferred;
    paste_settings = settings;
    paste_terminal = terminal;
    restored_.emplace(restore_paste_terminal);
  }
  // Bytes as they come and as they are: no echo, no line editing, no CR to
  // LF (a CR LF would read as two line ends); Ctrl+C stays a signal.
  settings.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | IEXTEN));
  settings.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  StopsHeldBack held;
  paste_reading_settings = settings;
  handle_stops();
  if (::tcsetattr(terminal, TCSANOW, &settings) != 0) {
    const int error = errno;
    close();
    return os_error(kTerminalName, error);
  }
  return {};
}

Status TerminalPasteInput::read(char* buffer, std::size_t capacity, std::size_t& count, int wait_ms) {
  count = 0;
  for (;;) {
    pollfd ready{paste_terminal, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait_ms);
    if (polled == 0) return {};
    if (polled < 0) {
      if (errno == EINTR) continue;
      return os_error(kTerminalName, errno);
    }
    const ssize_t got = ::read(paste_terminal, buffer, capacity);
    if (got > 0) {
      count = static_cast<std::size_t>(got);
      return {};
    }
    if (got == 0) return Status::error(kTerminalName, "closed before the text was complete");
    if (errno != EINTR && errno != EAGAIN) return os_error(kTerminalName, errno);
  }
}

void TerminalPasteInput::close() {
  if (paste_terminal < 0) return;
  DeferredInterrupts deferred;
  StopsHeldBack held;
  stop_handling_stops();
  restore_paste_terminal();
  ::close(paste_terminal);
  paste_terminal = -1;
  restored_.reset();
}

}  // namespace hexnote

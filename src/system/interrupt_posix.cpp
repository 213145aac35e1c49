// Interrupts on POSIX systems: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "system/interrupt.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void remove_name(const char* name) { ::unlink(name); }

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kInterrupts) sigaddset(&set, signal_number);
  return set;
}

extern "C" void on_interrupt(int signal_number) {
  for_each_file_removed_on_interrupt(remove_name);
  [[maybe_unused]] const ssize_t written = ::write(2, kInterruptedLine, sizeof kInterruptedLine - 1);
  // Ending by the same signal, with its default action, tells a calling
  // shell that the run was interrupted, so that a script stops too.
  // Raised with this handler still in place, or held back, the signal
  // would not end the run: then it ends with the status a shell gives.
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  if (::signal(signal_number, SIG_DFL) != SIG_ERR && ::sigprocmask(SIG_UNBLOCK, &own, nullptr) == 0) {
    ::raise(signal_number);
  }
  ::_exit(128 + signal_number);
}

}  // namespace

bool hold_back_interrupts() {
  const sigset_t set = interrupt_set();
  return ::sigprocmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool let_interrupts_through() {
  const sigset_t set = interrupt_set();
  return ::sigprocmask(SIG_UNBLOCK, &set, nullptr) == 0;
}

Status remove_files_on_interrupt() {
  // A write past the file size limit, or to a pipe nobody reads, would end
  // the run by a signal as abruptly as an interrupt, without cleaning up.
  // Ignored, they make the write fail, and the run reports that.
  if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    return last_os_error("signals");
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  // One interrupt is handled at a time; a second one waits until the first
  // has removed the files and ended the process.
  sigfillset(&action.sa_mask);
  for (const int signal_number : kInterrupts) {
    struct sigaction previous;
    // A signal ignored by whoever started hexnote (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &previous) != 0) return last_os_error("signals");
    if (previous.sa_handler == SIG_IGN) continue;
    if (::sigaction(signal_number, &action, nullptr) != 0) return last_os_error("signals");
  }
  return {};
}

}  // namespace hexnote

// Interrupts on POSIX systems: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "system/interrupt.h"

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
  ::signal(signal_number, SIG_DFL);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &own, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace

void hold_back_interrupts() {
  const sigset_t set = interrupt_set();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void let_interrupts_through() {
  const sigset_t set = interrupt_set();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void remove_files_on_interrupt() {
  // A write past the file size limit, or to a pipe nobody reads, would end
  // the run by a signal as abruptly as an interrupt, without cleaning up.
  // Ignored, they make the write fail, and the run reports that.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  // One interrupt is handled at a time; a second one waits until the first
  // has removed the files and ended the process.
  sigfillset(&action.sa_mask);
  for (const int signal_number : kInterrupts) {
    struct sigaction previous;
    // A signal ignored by whoever started hexnote (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace hexnote

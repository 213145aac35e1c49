// Interrupts on POSIX systems: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/interrupt.h"
#include "system/os_error.h"
#include "system/private_folder.h"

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

void pause_a_little() {
  const timespec step{0, 20'000'000};
  ::nanosleep(&step, nullptr);
}

// Whether a process of the group `group` is still there, reaping its
// leader, hexnote's child, when it has ended.
bool group_alive(pid_t group) {
  ::waitpid(group, nullptr, WNOHANG);
  return ::kill(-group, 0) == 0 || errno == EPERM;
}

// Ends the editor's process group as the signal says, and waits for it a
// little (nano saves its text aside on SIGTERM and SIGHUP, into the
// private folder); what is still there then is killed, so that nothing of
// it writes once the run has cleared up. The terminal it was given comes
// back once it has gone.
void end_editor(int signal_number) {
  const auto group = static_cast<pid_t>(editor_ended_on_interrupt());
  if (group <= 0) return;
  ::kill(-group, signal_number == SIGHUP ? SIGHUP : SIGTERM);
  // A stopped editor must run to end.
  ::kill(-group, SIGCONT);
  // It keeps the terminal while it ends: taken from it, nano would be
  // stopped giving the terminal its settings back, and killed unsaved.
  for (int step = 0; step < 100 && group_alive(group); ++step) pause_a_little();
  if (group_alive(group)) {
    ::kill(-group, SIGKILL);
    for (int step = 0; step < 25 && group_alive(group); ++step) pause_a_little();
  }
  if (const int terminal = terminal_taken_back_on_interrupt(); terminal >= 0) {
    // SIGTTOU is held back in the handler, as every signal is.
    ::tcsetpgrp(terminal, ::getpgrp());
  }
}

extern "C" void on_interrupt(int signal_number) {
  const int saved_errno = errno;
  if (const TerminalRestore restore = terminal_restored_on_interrupt(); restore != nullptr) restore();
  end_editor(signal_number);
  for_each_file_removed_on_interrupt(remove_name);
  if (const char* folder = folder_removed_on_interrupt(); folder != nullptr) remove_private_folder_now(folder);
  [[maybe_unused]] const ssize_t written = ::write(2, kInterruptedLine, sizeof kInterruptedLine - 1);
  errno = saved_errno;
  // SIGQUIT's own action writes a core file, with the data the run held.
  if (signal_number == SIGQUIT) ::_exit(128 + SIGQUIT);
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

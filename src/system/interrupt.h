// What an interrupted run leaves behind: nothing of its own. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT on POSIX systems, and Ctrl+C, Ctrl+Break and the closing of the
// console window on Windows, end the editor the run started, remove every
// file and folder registered here, print "hexnote: interrupted" and end the
// process with a non-zero status (for SIGQUIT without a core file, which
// would hold the data).
#ifndef HEXNOTE_SYSTEM_INTERRUPT_H_
#define HEXNOTE_SYSTEM_INTERRUPT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/status.h"

namespace hexnote {

// Registers the file `name` (relative to the current folder, as the file
// layer takes names) for removal if the run is interrupted while this
// lives. At most kMaxFiles files are registered at once; a further one, or
// a name longer than any file system takes, is not registered.
class RemovedOnInterrupt {
 public:
  static constexpr std::size_t kMaxFiles = 4;

  explicit RemovedOnInterrupt(const std::string& name);
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;
  ~RemovedOnInterrupt();

 private:
  int slot_ = -1;
};

// Registers the editor a run has started, for an interrupt to end before
// the files go: on POSIX systems its process group (SIGTERM, or SIGHUP for
// SIGHUP; what outlives a short wait is killed), and the terminal to take
// back from it when it was given the terminal (else -1); on Windows its
// job object, whose processes are terminated.
class EndedOnInterrupt {
 public:
  EndedOnInterrupt(std::intptr_t editor, int terminal);
  EndedOnInterrupt(const EndedOnInterrupt&) = delete;
  EndedOnInterrupt& operator=(const EndedOnInterrupt&) = delete;
  ~EndedOnInterrupt();
};

// The editor and terminal registered now; -1 for none.
std::intptr_t editor_ended_on_interrupt();
int terminal_taken_back_on_interrupt();

// Registers the run's private folder (see system/private_folder.h) for
// removal, with all in it, if the run is interrupted while this lives,
// after the editor has been ended. One at a time.
class FolderRemovedOnInterrupt {
 public:
  explicit FolderRemovedOnInterrupt(const std::string& name);
  FolderRemovedOnInterrupt(const FolderRemovedOnInterrupt&) = delete;
  FolderRemovedOnInterrupt& operator=(const FolderRemovedOnInterrupt&) = delete;
  ~FolderRemovedOnInterrupt();
};

// The folder registered now, or null.
const char* folder_removed_on_interrupt();

// Registers `restore`, which puts back the terminal settings a run has
// changed (its echo), for an interrupt to call before anything else while
// this lives; `restore` must be safe in a signal handler. One at a time.
using TerminalRestore = void (*)();
class TerminalRestoredOnInterrupt {
 public:
  explicit TerminalRestoredOnInterrupt(TerminalRestore restore);
  TerminalRestoredOnInterrupt(const TerminalRestoredOnInterrupt&) = delete;
  TerminalRestoredOnInterrupt& operator=(const TerminalRestoredOnInterrupt&) = delete;
  ~TerminalRestoredOnInterrupt();
};

// The terminal's restore registered now, or null.
TerminalRestore terminal_restored_on_interrupt();

// Holds back interrupts while it lives, so that a file created and then
// registered is never left between the two. An interrupt that comes
// meanwhile takes effect when the outermost of nested ones ends. For the
// run's own thread only.
class DeferredInterrupts {
 public:
  DeferredInterrupts();
  DeferredInterrupts(const DeferredInterrupts&) = delete;
  DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;
  ~DeferredInterrupts();
};

// Installs the handlers that remove the registered files on an interrupt;
// on POSIX systems also has SIGPIPE and SIGXFSZ ignored, so that the writes
// they stand for fail with an error instead of ending the process. Fails
// when the system takes a handler or the ignoring of a signal not.
[[nodiscard]] Status remove_files_on_interrupt();

// Calls `remove` with each registered name; for the platform's handler.
// Touches no memory that registration allocates, so it is safe in a signal
// handler.
void for_each_file_removed_on_interrupt(void (*remove)(const char* name));

// The platform's side of DeferredInterrupts: holds interrupts back, and lets
// them through again; each tells whether it did.
[[nodiscard]] bool hold_back_interrupts();
[[nodiscard]] bool let_interrupts_through();

// The line an interrupted run ends with.
inline constexpr char kInterruptedLine[] = "hexnote: interrupted\n";

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_INTERRUPT_H_

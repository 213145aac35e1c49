// Interrupts on Windows: Ctrl+C, Ctrl+Break and the closing of the console
// window, each reported to a handler on a thread of its own.
#include <windows.h>

#include "system/file_entries.h"
#include "system/interrupt.h"
#include "system/os_error.h"
#include "system/private_folder.h"

namespace hexnote {
namespace {

// The process ends while another thread may still hold a registered file
// open; the file layer opens its files to allow deletion, so such a file
// goes as soon as the process has ended.
void remove_name(const char* name) { [[maybe_unused]] const Status removed = delete_file(name); }

// Taken by the handler before it removes anything, and by
// DeferredInterrupts while a file is created and registered.
SRWLOCK deferral = SRWLOCK_INIT;

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  AcquireSRWLockExclusive(&deferral);
  if (const TerminalRestore restore = terminal_restored_on_interrupt(); restore != nullptr) restore();
  // The editor first, so that it holds no file open and writes nothing more.
  if (const auto job = reinterpret_cast<HANDLE>(editor_ended_on_interrupt()); job != nullptr && job != INVALID_HANDLE_VALUE) {
    TerminateJobObject(job, STATUS_CONTROL_C_EXIT);
    for (int step = 0; step < 100; ++step) {
      JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
      if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                     nullptr) ||
          accounting.ActiveProcesses == 0) {
        break;
      }
      Sleep(20);
    }
  }
  for_each_file_removed_on_interrupt(remove_name);
  if (const char* folder = folder_removed_on_interrupt(); folder != nullptr) remove_private_folder_now(folder);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kInterruptedLine, sizeof kInterruptedLine - 1, &written, nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

bool hold_back_interrupts() {
  AcquireSRWLockExclusive(&deferral);
  return true;
}

bool let_interrupts_through() {
  ReleaseSRWLockExclusive(&deferral);
  return true;
}

Status remove_files_on_interrupt() {
  if (!SetConsoleCtrlHandler(on_console_event, TRUE)) return last_os_error("Ctrl+C");
  return {};
}

}  // namespace hexnote

// The terminal on Windows: the process's console, by its own names, which
// reach it whatever the standard handles are.
#include <windows.h>

#include "system/os_error.h"
#include "system/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace hexnote {
namespace {

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

}  // namespace

bool terminal_reachable() {
  HANDLE console = open_console(L"CONOUT$");
  if (console == INVALID_HANDLE_VALUE) return false;
  CloseHandle(console);
  return true;
}

TerminalMultiplexer terminal_multiplexer() { return TerminalMultiplexer::kNone; }

Status write_to_terminal(std::string_view bytes) {
  HANDLE console = open_console(L"CONOUT$");
  if (console == INVALID_HANDLE_VALUE) return last_os_error(kTerminalName);
  // Windows Terminal takes escape sequences as they are; the classic
  // console only once asked to, and keeps the mode it had afterwards.
  DWORD mode = 0;
  const bool had_mode = GetConsoleMode(console, &mode) != 0;
  if (had_mode) SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  Status status;
  while (!bytes.empty() && status.ok()) {
    const DWORD step = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    if (!WriteFile(console, bytes.data(), step, &done, nullptr)) {
      status = last_os_error(kTerminalName);
    } else {
      bytes.remove_prefix(done);
    }
  }
  if (had_mode) SetConsoleMode(console, mode);
  CloseHandle(console);
  return status;
}

}  // namespace hexnote

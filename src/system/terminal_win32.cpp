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

// The console input a TerminalPasteInput holds and the mode it had, where
// the interrupt handler's thread can reach them.
HANDLE paste_console = INVALID_HANDLE_VALUE;
DWORD paste_mode = 0;

void restore_paste_console() {
  if (paste_console == INVALID_HANDLE_VALUE) return;
  FlushConsoleInputBuffer(paste_console);
  SetConsoleMode(paste_console, paste_mode);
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

Status TerminalPasteInput::open() {
  close();
  HANDLE console = open_console(L"CONIN$");
  if (console == INVALID_HANDLE_VALUE) return last_os_error(kTerminalName);
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) {
    Status status = last_os_error(kTerminalName);
    CloseHandle(console);
    return status;
  }
  {
    DeferredInterrupts deferred;
    paste_console = console;
    paste_mode = mode;
    restored_.emplace(restore_paste_console);
  }
  // Characters as they come, not echoed; Ctrl+C stays an interrupt.
  if (!SetConsoleMode(console, (mode | ENABLE_PROCESSED_INPUT) & ~(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT))) {
    Status status = last_os_error(kTerminalName);
    close();
    return status;
  }
  return {};
}

Status TerminalPasteInput::read(char* buffer, std::size_t capacity, std::size_t& count, int wait_ms) {
  count = 0;
  const DWORD start = GetTickCount();
  while (count == 0) {
    DWORD waited = wait_ms < 0 ? INFINITE : static_cast<DWORD>(wait_ms);
    if (wait_ms >= 0) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= waited) return {};
      waited -= spent;
    }
    const DWORD ready = WaitForSingleObject(paste_console, waited);
    if (ready == WAIT_TIMEOUT) return {};
    if (ready != WAIT_OBJECT_0) return last_os_error(kTerminalName);
    // The console's events: only keys pressed carry the pasted characters,
    // in UTF-16, given on as UTF-8.
    INPUT_RECORD records[128];
    DWORD got = 0;
    const DWORD fits = static_cast<DWORD>(capacity / 3 < 128 ? capacity / 3 : 128);
    if (fits == 0) return {};
    if (!ReadConsoleInputW(paste_console, records, fits, &got)) return last_os_error(kTerminalName);
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const auto unit = static_cast<unsigned>(records[i].Event.KeyEvent.uChar.UnicodeChar);
      if (unit == 0) continue;
      for (WORD repeat = 0; repeat < records[i].Event.KeyEvent.wRepeatCount && count + 3 <= capacity; ++repeat) {
        if (unit < 0x80) {
          buffer[count++] = static_cast<char>(unit);
        } else if (unit < 0x800) {
          buffer[count++] = static_cast<char>(0xC0 | (unit >> 6));
          buffer[count++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
          // A surrogate half goes as it is: a dump is ASCII but for its
          // name, which the reader checks.
          buffer[count++] = static_cast<char>(0xE0 | (unit >> 12));
          buffer[count++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
          buffer[count++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
      }
    }
  }
  return {};
}

void TerminalPasteInput::close() {
  if (paste_console == INVALID_HANDLE_VALUE) return;
  DeferredInterrupts deferred;
  restore_paste_console();
  CloseHandle(paste_console);
  paste_console = INVALID_HANDLE_VALUE;
  restored_.reset();
}

}  // namespace hexnote

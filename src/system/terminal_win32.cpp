// The terminal on Windows: the process's console, by its own names, which
// reach it whatever the standard handles are.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/unicode.h"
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

// Opens the console's `name` (CONIN$ or CONOUT$) in `console` with its mode
// in `mode`; fails where either cannot be had, with nothing left open.
Status open_console_with_mode(const wchar_t* name, HANDLE& console, DWORD& mode) {
  console = open_console(name);
  if (console == INVALID_HANDLE_VALUE) return last_os_error(kTerminalName);
  if (GetConsoleMode(console, &mode)) return {};
  Status status = last_os_error(kTerminalName);
  CloseHandle(console);
  console = INVALID_HANDLE_VALUE;
  return status;
}

// Writes all of `bytes` to `console`.
Status write_all(HANDLE console, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD step = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    if (!WriteFile(console, bytes.data(), step, &done, nullptr)) return last_os_error(kTerminalName);
    bytes.remove_prefix(done);
  }
  return {};
}

// The console input a TerminalPasteInput holds and the mode it had, where
// the interrupt handler's thread can reach them, and what its keys gave
// that the caller has not yet taken.
HANDLE paste_console = INVALID_HANDLE_VALUE;
DWORD paste_mode = 0;
std::string paste_pending;
Utf16Units paste_units;

void restore_paste_console() {
  if (paste_console == INVALID_HANDLE_VALUE) return;
  FlushConsoleInputBuffer(paste_console);
  SetConsoleMode(paste_console, paste_mode);
}

// The console output that write_sequence_to_terminal() made take escape
// sequences, and the mode it had.
HANDLE sequence_console = INVALID_HANDLE_VALUE;
DWORD sequence_mode = 0;

void restore_sequence_console() {
  if (sequence_console != INVALID_HANDLE_VALUE) SetConsoleMode(sequence_console, sequence_mode);
}

// Appends to paste_pending what the console's input `record` brings.
void take_key(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const auto unit = static_cast<char16_t>(key.uChar.UnicodeChar);
  // A character the keyboard has no key for comes as Alt and digits of the
  // numeric keypad, the character itself with the release of Alt.
  if (unit == 0 || !(key.bKeyDown || key.wVirtualKeyCode == VK_MENU)) return;
  for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) paste_units.take(unit, paste_pending);
}

}  // namespace

bool terminal_reachable() {
  HANDLE console = open_console(L"CONOUT$");
  if (console == INVALID_HANDLE_VALUE) return false;
  CloseHandle(console);
  return true;
}

TerminalMultiplexer terminal_multiplexer() { return TerminalMultiplexer::kWindowsConsole; }

Status write_to_terminal(std::string_view bytes) {
  HANDLE console = open_console(L"CONOUT$");
  if (console == INVALID_HANDLE_VALUE) return last_os_error(kTerminalName);
  const Status status = write_all(console, bytes);
  CloseHandle(console);
  return status;
}

Status write_sequence_to_terminal(std::string_view sequence) {
  HANDLE console = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  if (Status status = open_console_with_mode(L"CONOUT$", console, mode); !status.ok()) return status;
  // Windows Terminal's console takes escape sequences as they are; the
  // classic console only once asked to, and keeps the mode it is given
  // after the run: it gets its own back, also from an interrupt.
  std::optional<TerminalRestoredOnInterrupt> restored;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (wanted != mode) {
    {
      DeferredInterrupts deferred;
      sequence_console = console;
      sequence_mode = mode;
      restored.emplace(restore_sequence_console);
    }
    if (!SetConsoleMode(console, wanted)) {
      {
        DeferredInterrupts deferred;
        sequence_console = INVALID_HANDLE_VALUE;
        restored.reset();
      }
      CloseHandle(console);
      // Before Windows 10 the console shows a sequence as text.
      return Status::error(kTerminalName,
                           "this console takes no escape sequences, so it cannot reach the clipboard of the "
                           "terminal it runs in");
    }
  }
  const Status status = write_all(console, sequence);
  if (restored) {
    DeferredInterrupts deferred;
    restore_sequence_console();
    sequence_console = INVALID_HANDLE_VALUE;
    restored.reset();
  }
  CloseHandle(console);
  return status;
}

Status TerminalPasteInput::open() {
  close();
  HANDLE console = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  if (Status status = open_console_with_mode(L"CONIN$", console, mode); !status.ok()) return status;
  {
    DeferredInterrupts deferred;
    paste_console = console;
    paste_mode = mode;
    paste_pending.clear();
    paste_units = Utf16Units();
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
  while (paste_pending.empty()) {
    DWORD waited = wait_ms < 0 ? INFINITE : static_cast<DWORD>(wait_ms);
    if (wait_ms >= 0) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= waited) return {};
      waited -= spent;
    }
    const DWORD ready = WaitForSingleObject(paste_console, waited);
    if (ready == WAIT_TIMEOUT) return {};
    if (ready != WAIT_OBJECT_0) return last_os_error(kTerminalName);
    // The console's events: only keys carry the pasted characters, in
    // UTF-16, given on as UTF-8 (a pair's halves come as two keys).
    INPUT_RECORD records[128];
    DWORD got = 0;
    if (!ReadConsoleInputW(paste_console, records, 128, &got)) return last_os_error(kTerminalName);
    for (DWORD i = 0; i < got; ++i) take_key(records[i]);
  }
  // What does not fit waits for the next read.
  count = std::min(capacity, paste_pending.size());
  paste_pending.copy(buffer, count);
  paste_pending.erase(0, count);
  return {};
}

void TerminalPasteInput::close() {
  if (paste_console == INVALID_HANDLE_VALUE) return;
  DeferredInterrupts deferred;
  restore_paste_console();
  CloseHandle(paste_console);
  paste_console = INVALID_HANDLE_VALUE;
  paste_pending.clear();
  paste_units = Utf16Units();
  restored_.reset();
}

}  // namespace hexnote

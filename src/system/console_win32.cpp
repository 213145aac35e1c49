// The console on Windows: a console window shows UTF-16, and one that the
// program was given of its own closes with it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "system/console.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void write_message_line(std::string_view line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (is_console(error)) {
    const std::wstring wide = wide_of_utf8(line) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool standard_input_open() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  return input != nullptr && input != INVALID_HANDLE_VALUE && GetFileType(input) != FILE_TYPE_UNKNOWN;
}

bool standard_input_is_terminal() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }

bool read_input_line() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  // One byte at a time, so that nothing after the line is taken from input
  // that others may still read; a console hands over its line when Enter
  // is pressed.
  bool any = false;
  for (;;) {
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(input, &c, 1, &got, nullptr) || got == 0) return any;
    if (c == '\n') return true;
    any = true;
  }
}

InputNow take_input_at_once(char& taken) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return InputNow::kEnd;
  DWORD got = 0;
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe whose writer has gone is at its end; one that cannot be
      // looked into is waited for.
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
        return GetLastError() == ERROR_BROKEN_PIPE ? InputNow::kEnd : InputNow::kWouldWait;
      }
      if (available == 0) return InputNow::kWouldWait;
      break;
    }
    case FILE_TYPE_CHAR:
      // A console waits for its user; another device (NUL) answers at once.
      if (is_console(input)) return InputNow::kWouldWait;
      break;
    case FILE_TYPE_DISK:
      break;
    default:
      return InputNow::kEnd;
  }
  if (!ReadFile(input, &taken, 1, &got, nullptr) || got == 0) return InputNow::kEnd;
  return InputNow::kCharacter;
}

TerminalAnswer ask_at_terminal(std::string_view line) {
  // The console itself, whatever standard error was redirected to.
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  TerminalAnswer answer = TerminalAnswer::kNoTerminal;
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) {
    FlushConsoleInputBuffer(input);
    const std::wstring wide = wide_of_utf8(line) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    answer = TerminalAnswer::kEnd;
    for (;;) {
      wchar_t c = 0;
      DWORD got = 0;
      if (!ReadConsoleW(input, &c, 1, &got, nullptr) || got == 0) break;
      if (c == L'\n' || c == L'\r') {
        answer = TerminalAnswer::kEnter;
        break;
      }
    }
  }
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  return answer;
}

void wait_for_enter_before_closing(bool message_printed) {
  DWORD processes[2];
  const DWORD count = GetConsoleProcessList(processes, 2);
  if (count != 1 || !is_console(GetStdHandle(STD_INPUT_HANDLE)) || !message_printed) return;
  write_message_line("hexnote: press Enter to close this window");
  read_input_line();
}

}  // namespace hexnote

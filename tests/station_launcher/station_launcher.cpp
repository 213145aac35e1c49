// A Windows program for the console clipboard tests that starts a program
// in a window station of its own, not the interactive one, as an SSH
// server starts the programs of a session: "station_launcher MODES PROGRAM
// [ARGUMENT]..." runs PROGRAM there on this console, waits for it and ends
// with its exit status, and writes into the file MODES the modes of the
// console's input and output before and after, for a test to see that
// PROGRAM gave them back. Ctrl+C is left to PROGRAM.
#include <windows.h>

#include <string>

#include "quoted_argument.h"

namespace {

using hexnote::testing::quoted;

// Ctrl+C and the like reach every process of the console: this one waits
// on for the program, which handles them.
BOOL WINAPI wait_for_the_program(DWORD) { return TRUE; }

// The modes of the console's input and output, in hex.
std::string console_modes() {
  std::string modes;
  for (const wchar_t* name : {L"CONIN$", L"CONOUT$"}) {
    HANDLE console = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return "none";
    CloseHandle(console);
    char hex[16];
    wsprintfA(hex, "%lx", mode);
    if (!modes.empty()) modes += ' ';
    modes += hex;
  }
  return modes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 125;
  const std::wstring name = L"hexnote-test-" + std::to_wstring(GetCurrentProcessId());
  HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
  if (station == nullptr) return 124;
  // Its desktop is made from inside it.
  HWINSTA own = GetProcessWindowStation();
  if (!SetProcessWindowStation(station)) return 124;
  HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  SetProcessWindowStation(own);
  if (desktop == nullptr) return 124;
  std::wstring command;
  for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + quoted(argv[i]);
  std::wstring where = name + L"\\Default";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.lpDesktop = where.data();
  PROCESS_INFORMATION process{};
  SetConsoleCtrlHandler(wait_for_the_program, TRUE);
  const std::string before = console_modes();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    return 123;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  const std::string modes = "before " + before + "\nafter " + console_modes() + "\n";
  HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, modes.data(), static_cast<DWORD>(modes.size()), &written, nullptr)) {
    return 122;
  }
  CloseHandle(file);
  return static_cast<int>(status);
}

// Starts a Windows program with arguments that no Linux command line can
// carry to it under wine: each "\uXXXX" in an argument becomes that one
// UTF-16 unit, a lone surrogate included.
// Usage: utf16_launcher PROGRAM [ARGUMENT...]; ends with the program's exit
// status, 126 when it cannot be started.
#include <windows.h>

#include <string>

#include "quoted_argument.h"

namespace {

using hexnote::testing::quoted;

int hex_digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// `text` with each "\uXXXX" made the unit it spells.
std::wstring unescaped(std::wstring_view text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == L"\\u" && i + 6 <= text.size()) {
      int unit = 0;
      bool valid = true;
      for (std::size_t j = i + 2; j < i + 6; ++j) {
        const int digit = hex_digit(text[j]);
        valid = valid && digit >= 0;
        unit = unit * 16 + digit;
      }
      if (valid) {
        out += static_cast<wchar_t>(unit);
        i += 5;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 126;
  std::wstring line = quoted(argv[1]);
  for (int i = 2; i < argc; ++i) line += L" " + quoted(unescaped(argv[i]));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 126;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

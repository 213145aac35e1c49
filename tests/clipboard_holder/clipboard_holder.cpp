// A Windows program for the clipboard tests that holds the clipboard open,
// as a clipboard manager or a hung program may: "clipboard_holder SECONDS
// SIGNAL_FILE" opens it for a window of its own, creates SIGNAL_FILE once
// it holds it, and closes it after SECONDS.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || !OpenClipboard(window)) return 1;
  const HANDLE signal = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (signal != INVALID_HANDLE_VALUE) CloseHandle(signal);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10) * 1000));
  CloseClipboard();
  DestroyWindow(window);
  return 0;
}

// Stands in, in the Windows end-to-end tests, for an editor that returns at
// once and shows the file in a window of its own, as the Notepad app does:
// "notepad FILE" records the call, starts a detached copy of itself and
// returns. The copy shows a window titled "FILE - Double" (or as the state
// folder's "title" says; 1.5 s late where "show_late" is there), saves the state folder's "save" into FILE once
// the window has been shown for a while, retitles the window when "retitle"
// appears, and, when "close" appears or after a minute, copies FILE to
// "seen" and closes the window. It notes "window_shown", "saved" and
// "window_closed" in the state folder as it goes. Where the state folder
// holds "wait", "notepad FILE" shows the window itself and returns once it
// has closed, as the classic Notepad does; where it holds "heartbeat", the
// window's process writes the time to "alive" as long as it runs.
#include <windows.h>

#include <string>

namespace {

constexpr UINT_PTR kTimer = 1;
constexpr UINT kTick = 50;                 // milliseconds between looks at the state folder
constexpr DWORD kSaveAfter = 1500;         // after the window was shown
constexpr DWORD kShownLate = 1500;         // as an app slow to start
constexpr DWORD kGiveUpAfter = 60 * 1000;  // no test waits this long

std::wstring state_folder() {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(L"HEXNOTE_EDITOR_STATE", buffer, 32768);
  return length > 0 && length < 32768 ? std::wstring(buffer, length) + L"\\" : std::wstring();
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void note(const std::wstring& path, const std::string& text) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring read_text(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char buffer[4096];
  DWORD got = 0;
  std::string bytes;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

struct Window {
  std::wstring state;
  std::wstring file;
  DWORD shown_at = 0;
  bool saved = false;
  bool retitled = false;
};
Window window;

LRESULT CALLBACK on_message(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    const DWORD shown_for = GetTickCount() - window.shown_at;
    if (!window.saved && shown_for >= kSaveAfter && exists(window.state + L"save")) {
      CopyFileW((window.state + L"save").c_str(), window.file.c_str(), FALSE);
      window.saved = true;
      note(window.state + L"saved", "saved\n");
    }
    if (exists(window.state + L"heartbeat")) {
      const HANDLE alive = CreateFileW((window.state + L"alive").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_ALWAYS, 0, nullptr);
      if (alive != INVALID_HANDLE_VALUE) {
        const std::string now = std::to_string(GetTickCount()) + "\n";
        DWORD written = 0;
        WriteFile(alive, now.data(), static_cast<DWORD>(now.size()), &written, nullptr);
        CloseHandle(alive);
      }
    }
    if (!window.retitled && exists(window.state + L"retitle")) {
      SetWindowTextW(handle, L"other.txt - Double");
      window.retitled = true;
    }
    if (exists(window.state + L"close") || shown_for >= kGiveUpAfter) {
      CopyFileW(window.file.c_str(), (window.state + L"seen").c_str(), FALSE);
      DestroyWindow(handle);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    note(window.state + L"window_closed", "closed\n");
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(handle, message, wparam, lparam);
}

int show_window(HINSTANCE instance, const std::wstring& file) {
  window.state = state_folder();
  window.file = file;
  const std::size_t slash = file.find_last_of(L"\\/");
  std::wstring title = exists(window.state + L"title") ? read_text(window.state + L"title")
                                                        : file.substr(slash + 1) + L" - Double";
  if (exists(window.state + L"show_late")) Sleep(kShownLate);
  WNDCLASSW type{};
  type.lpfnWndProc = on_message;
  type.hInstance = instance;
  type.lpszClassName = L"HexnoteWindowDouble";
  RegisterClassW(&type);
  const HWND handle = CreateWindowW(L"HexnoteWindowDouble", title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
  if (handle == nullptr) return 1;
  ShowWindow(handle, SW_SHOW);
  window.shown_at = GetTickCount();
  SetTimer(handle, kTimer, kTick, nullptr);
  note(window.state + L"window_shown", "shown\n");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 2) return 2;
  if (count == 3 && std::wstring(args[1]) == L"--window") return show_window(instance, args[2]);
  const std::wstring state = state_folder();
  note(state + L"calls", utf8(args[1]) + "\n");
  wchar_t full[32768];
  const DWORD length = GetFullPathNameW(args[1], 32768, full, nullptr);
  if (length == 0 || length >= 32768) return 3;
  if (exists(state + L"wait")) return show_window(instance, std::wstring(full, length));
  wchar_t self[32768];
  const DWORD self_length = GetModuleFileNameW(nullptr, self, 32768);
  if (self_length == 0 || self_length >= 32768) return 3;
  std::wstring command = L"notepad --window \"" + std::wstring(full, length) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Away from the run's folder, which a running program would hold.
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      state.empty() ? nullptr : state.c_str(), &startup, &process)) {
    return 4;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

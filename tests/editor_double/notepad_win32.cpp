// Stands in for the user at Notepad in the Windows end-to-end tests, as
// tests/editor_double/notepad does on POSIX systems: "notepad FILE" records
// the call, copies FILE out into the state folder's "seen" and saves the
// state folder's "paste" into it, and, as Notepad does while the user works,
// shows a window titled "FILE - Notepad" until it returns, so that hexnote
// sees an editor that waited for its user and looks for no window after it.
//
// "paste_later" is saved only after returning, as an editor that does not
// wait for the user does, and after hexnote has looked for a window that
// shows the file: that editor shows none. "hold" keeps the editor running,
// on the exchange file it names, on any ("*") or on the call it numbers
// ("#2"), until the test removes it; it shows no window meanwhile, which
// another run of the same test would otherwise follow. Each call's copy is
// also kept as "seen.N", N its number in the run.
#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Long enough for hexnote, which looks at the windows every 200 ms while
// its editor runs, to see the window under a loaded wine.
constexpr DWORD kShownFor = 600;
// After hexnote has looked for a window for 3 seconds.
constexpr DWORD kPastedLaterAfter = 4000;
constexpr UINT_PTR kTimer = 1;
// A hold on the dump of put mode lasts at least this long, as a user's.
constexpr ULONGLONG kHeldAtLeast = 1100;

std::wstring state_folder() {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(L"HEXNOTE_EDITOR_STATE", buffer, 32768);
  return length > 0 && length < 32768 ? std::wstring(buffer, length) + L"\\" : std::wstring();
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string read_bytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char buffer[4096];
  DWORD got = 0;
  std::string bytes;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void append(const std::wstring& path, const std::string& text) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string utf8(std::wstring_view text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The arguments as they were typed: the command line after the program's
// name, as a batch file's %* gives them.
std::wstring typed_arguments() {
  std::wstring_view line = GetCommandLineW();
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    at = at == std::wstring_view::npos ? line.size() : at + 1;
  }
  while (at < line.size() && line[at] != L' ' && line[at] != L'\t') ++at;
  while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
  return std::wstring(line.substr(at));
}

LRESULT CALLBACK on_message(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    // The window goes with the process. Destroyed first, it would keep the
    // process 2 s longer under wine with no window manager, which waits for
    // one to withdraw it (measured on Xvfb: a run of 2.8 s against 0.9 s).
    ExitProcess(0);
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(handle, message, wparam, lparam);
}

// Shows a window titled as Notepad titles one for `file` for kShownFor.
void show_window(HINSTANCE instance, const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  const std::wstring title = file.substr(slash == std::wstring::npos ? 0 : slash + 1) + L" - Notepad";
  WNDCLASSW type{};
  type.lpfnWndProc = on_message;
  type.hInstance = instance;
  type.lpszClassName = L"HexnoteEditorDouble";
  RegisterClassW(&type);
  const HWND handle = CreateWindowW(L"HexnoteEditorDouble", title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
  if (handle == nullptr) return;
  ShowWindow(handle, SW_SHOW);
  SetTimer(handle, kTimer, kShownFor, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

// Saves "paste_later" into `file` once hexnote has stopped looking for a
// window, and notes "pasted_later".
int paste_later(const std::wstring& state, const std::wstring& file) {
  Sleep(kPastedLaterAfter);
  CopyFileW((state + L"paste_later").c_str(), file.c_str(), FALSE);
  append(state + L"pasted_later", "done\r\n");
  return 0;
}

// Starts a detached copy of this program that runs paste_later().
void start_paste_later(const std::wstring& file) {
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) return;
  std::wstring command = L"notepad :late \"" + file + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                     &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const ULONGLONG started = GetTickCount64();
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr) return 2;
  const std::wstring state = state_folder();
  if (count == 3 && std::wstring(args[1]) == L":late") return paste_later(state, args[2]);
  append(state + L"calls", utf8(typed_arguments()) + "\r\n");
  // This call's number in the run, for its own copy and a hold on it.
  const std::string calls = read_bytes(state + L"calls");
  const std::size_t call = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), '\n'));
  const std::wstring file = count >= 2 ? args[1] : L"";
  if (!file.empty() && exists(file)) {
    CopyFileW(file.c_str(), (state + L"seen").c_str(), FALSE);
    CopyFileW(file.c_str(), (state + L"seen." + std::to_wstring(call)).c_str(), FALSE);
  }
  if (exists(state + L"paste")) CopyFileW((state + L"paste").c_str(), file.c_str(), FALSE);
  if (exists(state + L"paste_later")) {
    start_paste_later(file);
  } else if (exists(state + L"hold")) {
    std::string held = read_bytes(state + L"hold");
    while (!held.empty() && (held.back() == '\n' || held.back() == '\r' || held.back() == ' ')) held.pop_back();
    const bool this_call = held.starts_with('#') && held.substr(1) == std::to_string(call);
    if (held != "*" && held != utf8(file) && !this_call) return 0;
    append(state + L"holding", "holding\r\n");
    while (exists(state + L"hold")) Sleep(20);
    // Held open for less than a second it would count as returned at once,
    // which a test asks for with "at_once".
    const std::size_t slash = file.find_last_of(L"\\/");
    if (file.substr(slash + 1) == L"jputhexdump.txt" && !exists(state + L"at_once")) {
      const ULONGLONG held_for = GetTickCount64() - started;
      if (held_for < kHeldAtLeast) Sleep(static_cast<DWORD>(kHeldAtLeast - held_for));
    }
  } else {
    show_window(instance, file);
  }
  return 0;
}

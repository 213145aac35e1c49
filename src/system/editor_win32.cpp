// The editor on Windows: the command line's program looked up along PATH
// with the extensions of PATHEXT, as the command processor looks it up, but
// never in the current folder, where a downloaded or just rebuilt
// notepad.exe or notepad.bat may lie; then started with CreateProcessW in
// the current folder, and waited for, and then the window it may have left
// showing the file (see run/window.h). Its exit status is not examined:
// what the Notepad app of Windows 11 returns is not known.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "system/editor.h"
#include "system/file_entries.h"
#include "system/interrupt.h"
#include "system/os_error.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

std::wstring environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

// The entries of a list such as PATH: separated by ";", except inside
// quotation marks, which let an entry hold a ";" and are not part of it.
std::vector<std::wstring> split(const std::wstring& list) {
  std::vector<std::wstring> parts;
  std::wstring part;
  bool quoted = false;
  for (const wchar_t c : list) {
    if (c == L'"') {
      quoted = !quoted;
    } else if (c == L';' && !quoted) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A folder given from a drive's root or as a network share: no entry
// relative to the current folder (".", "bin", "\tools") counts.
bool is_absolute_folder(const std::wstring& folder) {
  if (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) return true;
  return folder.size() >= 2 && (folder[0] == L'\\' || folder[0] == L'/') && (folder[1] == L'\\' || folder[1] == L'/');
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ends_with_insensitive(const std::wstring& text, const wchar_t* suffix) {
  const std::size_t length = wcslen(suffix);
  return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, suffix) == 0;
}

// The program `name` along PATH, with each extension of PATHEXT; empty when
// there is none.
std::wstring find_on_search_path(const std::wstring& name) {
  std::vector<std::wstring> extensions = split(environment(L"PATHEXT"));
  if (extensions.empty()) extensions = {L".COM", L".EXE", L".BAT", L".CMD"};
  for (std::wstring folder : split(environment(L"PATH"))) {
    if (!is_absolute_folder(folder)) continue;
    // An absolute entry may still be the current folder itself.
    if (names_same_file(utf8_of_wide(folder), ".")) continue;
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    for (const std::wstring& extension : extensions) {
      const std::wstring candidate = folder + name + extension;
      if (is_file(candidate)) return candidate;
    }
  }
  return {};
}

// Why `program`, found on the search path, could not be started.
std::string not_started_reason(const std::wstring& program, DWORD error) {
  return utf8_of_wide(program) + " could not be started: " + os_error(utf8_of_wide(program), error).reason();
}

}  // namespace

Status SystemEditor::hand_off_to_editor(const std::string& command_line, const std::string& folder,
                                        EditorReturn& how) {
  const std::string editor = editor_of(command_line);
  const std::wstring program = find_on_search_path(wide_of_utf8(editor));
  if (program.empty()) return Status::error(editor, "the editor was not found on the command search path");
  std::wstring application = program;
  std::wstring command = wide_of_utf8(command_line);
  if (ends_with_insensitive(program, L".bat") || ends_with_insensitive(program, L".cmd")) {
    // A batch file runs in the system's own command processor, without the
    // AutoRun commands (/d) and with no "!" expanded (/v:off); /s keeps the
    // quoted path as it is, and within its quotation marks no character
    // means anything to the processor but "%", which no quoting or escape
    // keeps from being expanded: such a path is refused rather than let it
    // start another program.
    if (program.find(L'%') != std::wstring::npos) {
      return Status::error(editor, utf8_of_wide(program) +
                                       " is not started: the command processor would read the % in its path as a "
                                       "variable; rename its folder, or use a notepad.exe");
    }
    wchar_t system_folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return Status::error(editor, not_started_reason(L"cmd.exe", GetLastError()));
    application = std::wstring(system_folder, length) + L"\\cmd.exe";
    command = L"cmd.exe /d /v:off /s /c \"\"" + program + L"\" " + command.substr(command.find(L' ') + 1) + L"\"";
  }
  // The editor runs in the current folder; a batch file, or an editor that
  // starts programs by their bare names, would otherwise look there first
  // for them (the command processor and CreateProcess both heed this).
  SetEnvironmentVariableW(L"NoDefaultCurrentDirectoryInExePath", L"1");
  // A window that shows the file already is another program's, or another
  // run's: it is never taken for the editor's.
  EditorWindows windows(file_of(command_line));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The editor, and what it starts, in a job that an interrupt ends, and
  // that ends with hexnote's process should that be killed.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  // Started in the private folder, where what it writes beside the file
  // stays private.
  // The current folder takes no "\\?\" path: the folder's full path as
  // Windows spells it.
  std::wstring current_folder;
  if (!folder.empty()) {
    const std::wstring relative = wide_of_utf8(folder);
    const DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    current_folder.resize(size);
    const DWORD length = GetFullPathNameW(relative.c_str(), size, current_folder.data(), nullptr);
    current_folder.resize(length < size ? length : 0);
  }
  const auto started = std::chrono::steady_clock::now();
  // Started and put in its job with no interrupt between.
  std::optional<DeferredInterrupts> deferred;
  deferred.emplace();
  // Wine, when busy, now and then fails to create a process with an
  // internal error that the next attempt does not meet; nothing has started
  // then, so trying again is safe.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                       current_folder.empty() ? nullptr : current_folder.c_str(), &startup, &process)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      if (job != nullptr) CloseHandle(job);
      return Status::error(editor, not_started_reason(program, error));
    }
    Sleep(100);
  }
  const bool in_job = job != nullptr && AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  std::optional<EndedOnInterrupt> ended_on_interrupt;
  ended_on_interrupt.emplace(in_job ? reinterpret_cast<std::intptr_t>(job) : -1, -1);
  deferred.reset();
  // A window of the editor's that shows the file while it runs is one it
  // waits for; once one has been seen, the process alone is waited for.
  const auto interval = static_cast<DWORD>(kWindowPollInterval.count());
  windows.editor_started(reinterpret_cast<std::intptr_t>(process.hProcess));
  bool window_seen = false;
  while (WaitForSingleObject(process.hProcess, window_seen ? INFINITE : interval) == WAIT_TIMEOUT) {
    window_seen = windows.showing_now().editors > 0;
  }
  // The handle stays open while windows are followed, so that the
  // process's id stays the editor's.
  how = after_editor_returned(std::chrono::steady_clock::now() - started, window_seen, windows);
  CloseHandle(process.hProcess);
  ended_on_interrupt.reset();
  // What the editor started and left running (an app that holds the
  // window) is not ended with the job's handle.
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    CloseHandle(job);
  }
  return {};
}

}  // namespace hexnote

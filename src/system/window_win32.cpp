// The editor's windows on Windows: the visible top-level windows of every
// process, by their titles, and by the process each belongs to: the
// editor's, one it started (the processes' parents, from a snapshot), or
// one created after it.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/title_match.h"
#include "system/wide_win32.h"
#include "system/window.h"

namespace hexnote {
namespace {

struct Search {
  std::string_view file_name;
  HWND own_console;
  std::vector<HWND> found;
  std::wstring title;
};

BOOL CALLBACK note_if_showing(HWND window, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  // The console hexnote runs in may be titled by what runs in it.
  if (window == search.own_console || !IsWindowVisible(window)) return TRUE;
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return TRUE;
  search.title.resize(static_cast<std::size_t>(length) + 1);
  // Another process's title is read without sending it a message, so a hung
  // window cannot hold the run up.
  const int got = GetWindowTextW(window, search.title.data(), length + 1);
  if (got <= 0) return TRUE;
  search.title.resize(static_cast<std::size_t>(got));
  if (title_shows_file(utf8_of_wide(search.title), search.file_name)) search.found.push_back(window);
  return TRUE;
}

// The visible windows whose titles show `file_name` now.
std::vector<HWND> windows_showing(std::string_view file_name) {
  Search search{file_name, GetConsoleWindow(), {}, {}};
  EnumWindows(note_if_showing, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::uint64_t ticks_of(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// When the process `id` was created; 0 when it cannot be told (it has
// ended, or may not be looked at).
std::uint64_t creation_of(DWORD id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool got = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  CloseHandle(process);
  return got ? ticks_of(created) : 0;
}

// Each running process's parent, as a snapshot has them.
std::unordered_map<DWORD, DWORD> parents_now() {
  std::unordered_map<DWORD, DWORD> parents;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return parents;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parents;
}

}  // namespace

const bool kEditorWindowsCanBeSeen = true;

EditorWindows::EditorWindows(std::string_view file) : file_name_(file.substr(file.find_last_of("/\\") + 1)) {
  for (const HWND window : windows_showing(file_name_)) shown_before_.push_back(reinterpret_cast<std::uintptr_t>(window));
}

void EditorWindows::editor_started(std::intptr_t process) {
  const HANDLE handle = reinterpret_cast<HANDLE>(process);
  editor_id_ = GetProcessId(handle);
  FILETIME created{}, exited{}, kernel{}, user{};
  if (GetProcessTimes(handle, &created, &exited, &kernel, &user)) editor_start_ = ticks_of(created);
}

WindowsShowing EditorWindows::showing_now() const {
  WindowsShowing showing;
  std::vector<DWORD> owners;
  for (const HWND window : windows_showing(file_name_)) {
    if (std::find(shown_before_.begin(), shown_before_.end(), reinterpret_cast<std::uintptr_t>(window)) !=
        shown_before_.end()) {
      continue;
    }
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    owners.push_back(owner);
  }
  if (owners.empty() || editor_id_ == 0) return showing;
  const std::unordered_map<DWORD, DWORD> parents = parents_now();
  // A process id is the editor's as long as its handle is open; one whose
  // parent's id is the editor's is its child only if it came after it, as
  // an id of an ended process may be given again.
  const auto started_by_editor = [&](DWORD id) {
    for (int depth = 0; depth < 64; ++depth) {
      if (id == editor_id_) return true;
      const auto parent = parents.find(id);
      if (parent == parents.end() || parent->second == 0 || parent->second == id) return false;
      if (parent->second == editor_id_) return creation_of(id) >= editor_start_;
      id = parent->second;
    }
    return false;
  };
  bool child_runs = false;
  for (const auto& [id, parent] : parents) {
    if (id != editor_id_ && started_by_editor(id)) child_runs = true;
  }
  for (const DWORD owner : owners) {
    if (started_by_editor(owner)) {
      ++showing.editors;
    } else if (!child_runs) {
      // Where the editor left no process of its own, the file went to
      // another program's: one started with it is surer than one that was
      // there before.
      const std::uint64_t created = creation_of(owner);
      ++(created != 0 && created >= editor_start_ ? showing.appeared : showing.others);
    }
  }
  return showing;
}

}  // namespace hexnote

// The editor's windows on Windows: the visible top-level windows of every
// process, by their titles.
#include <windows.h>

#include <string>

#include "base/title_match.h"
#include "system/wide_win32.h"
#include "system/window.h"

namespace hexnote {
namespace {

struct Search {
  std::string_view file_name;
  HWND own_console;
  std::size_t found;
  std::wstring title;
};

BOOL CALLBACK count_if_showing(HWND window, LPARAM context) {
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
  if (title_shows_file(utf8_of_wide(search.title), search.file_name)) ++search.found;
  return TRUE;
}

}  // namespace

const bool kEditorWindowsCanBeSeen = true;

std::size_t windows_showing(std::string_view file_name) {
  Search search{file_name, GetConsoleWindow(), 0, {}};
  EnumWindows(count_if_showing, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace hexnote

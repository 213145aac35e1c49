// The editor's windows on POSIX systems: a terminal editor has none, and a
// window's title is no business of a console program's here.
#include "system/window.h"

namespace hexnote {

const bool kEditorWindowsCanBeSeen = false;

EditorWindows::EditorWindows(std::string_view file) : file_name_(file) {}

void EditorWindows::editor_started(std::intptr_t) {}

WindowsShowing EditorWindows::showing_now() const { return {}; }

}  // namespace hexnote

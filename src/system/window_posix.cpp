// The editor's windows on POSIX systems: a terminal editor has none, and a
// window's title is no business of a console program's here.
#include "system/window.h"

namespace hexnote {

const bool kEditorWindowsCanBeSeen = false;

std::size_t windows_showing(std::string_view) { return 0; }

}  // namespace hexnote

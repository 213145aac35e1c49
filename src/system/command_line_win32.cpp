/*
 * Fetches the process's unsplit command line, quotes included, as UTF-8.
 */
#include "system/command_line_win32.h"

#include <windows.h>

#include "system/wide_win32.h"

namespace hexnote {

// The system owns the wide string; don't free it.
std::string command_line_of_process() { return utf8_of_wide(GetCommandLineW()); }

}  // namespace hexnote

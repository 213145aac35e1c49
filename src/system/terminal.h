// The terminal hexnote runs in, apart from its standard streams: /dev/tty
// on POSIX systems, the console (CONOUT$, CONIN$) on Windows. For the
// terminal's clipboard, when no other can be reached.
#ifndef HEXNOTE_SYSTEM_TERMINAL_H_
#define HEXNOTE_SYSTEM_TERMINAL_H_

#include <string_view>

#include "base/terminal_sequences.h"
#include "system/status.h"

namespace hexnote {

// What messages call the terminal.
inline constexpr const char* kTerminalName = "terminal";

// Whether the process has a terminal to write to and read from.
bool terminal_reachable();

// What stands between hexnote and the terminal, from the environment
// (TMUX, TERM, STY); always none on Windows.
TerminalMultiplexer terminal_multiplexer();

// Writes `bytes` to the terminal, all of them. On Windows the console
// is asked to take escape sequences first. Fails, naming the terminal,
// when it cannot be opened or written.
Status write_to_terminal(std::string_view bytes);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_TERMINAL_H_

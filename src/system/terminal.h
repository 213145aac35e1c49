// The terminal hexnote runs in, apart from its standard streams: /dev/tty
// on POSIX systems, the console (CONOUT$, CONIN$) on Windows. For the
// terminal's clipboard, when no other can be reached.
#ifndef HEXNOTE_SYSTEM_TERMINAL_H_
#define HEXNOTE_SYSTEM_TERMINAL_H_

#include <cstddef>
#include <string_view>

#include <optional>

#include "base/terminal_sequences.h"
#include "system/interrupt.h"
#include "system/status.h"

namespace hexnote {

// What messages call the terminal.
inline constexpr const char* kTerminalName = "terminal";

// Whether the process has a terminal to write to and read from.
bool terminal_reachable();

// What stands between hexnote and the terminal, from the environment
// (TMUX, TERM, STY); on Windows always the console.
TerminalMultiplexer terminal_multiplexer();

// Writes `bytes` to the terminal, all of them. Fails, naming the terminal,
// when it cannot be opened or written.
Status write_to_terminal(std::string_view bytes);

// Writes the escape sequence `sequence` to the terminal as
// write_to_terminal() does. On Windows the console is made to take escape
// sequences while it is written, and given its mode back afterwards, also
// by an interrupt; fails, saying so, where the console cannot take them.
Status write_sequence_to_terminal(std::string_view sequence);

// The terminal's input while a text is pasted into it: echo off, so that
// megabytes of digits do not scroll by, and each byte as it comes, with
// Ctrl+C still an interrupt. The terminal is put back as it was when this
// is closed or dropped, and by an interrupt that ends the run meanwhile.
// One at a time.
class TerminalPasteInput {
 public:
  TerminalPasteInput() = default;
  TerminalPasteInput(const TerminalPasteInput&) = delete;
  TerminalPasteInput& operator=(const TerminalPasteInput&) = delete;
  ~TerminalPasteInput() { close(); }

  // Opens the terminal and turns its echo off. Fails, naming the terminal,
  // where there is none or its settings cannot be changed.
  Status open();

  // Reads what has come, waiting for it up to `wait_ms` milliseconds (-1:
  // as long as it takes); `count` 0 when nothing came in that time. Fails
  // when the terminal has closed.
  Status read(char* buffer, std::size_t capacity, std::size_t& count, int wait_ms);

  // Drops what came and was not read (the rest of a paste, which the shell
  // would take as commands) and puts the terminal back as it was.
  void close();

 private:
  std::optional<TerminalRestoredOnInterrupt> restored_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_TERMINAL_H_

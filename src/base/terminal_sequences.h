// The escape sequences that make a terminal put text on the desktop's
// clipboard (OSC 52), as written straight to a terminal, through tmux and
// through screen. Pure: the text comes in already in base64.
#ifndef HEXNOTE_BASE_TERMINAL_SEQUENCES_H_
#define HEXNOTE_BASE_TERMINAL_SEQUENCES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

// What stands between hexnote and the terminal that holds the clipboard.
enum class TerminalMultiplexer {
  kNone,    // the terminal itself
  kTmux,    // tmux, which takes OSC 52 itself when its set-clipboard is on
  kScreen,  // GNU screen, which passes on only what its DCS strings wrap
  // The Windows console, which hands the sequence on to the terminal it
  // runs in ended with ST (ESC \); wine's drops a BEL there.
  kWindowsConsole,
};

// The multiplexer the environment tells of: tmux where TMUX is set (not
// empty), screen where TERM starts with "screen" and STY is set; a null
// pointer is an unset variable.
TerminalMultiplexer multiplexer_from_environment(const char* tmux, const char* term, const char* sty);

// The largest OSC 52 sequence, in bytes, that hexnote writes: terminals
// cap what one sequence may carry (xterm, hterm and others about 100000
// bytes), and drop a longer one whole.
inline constexpr std::size_t kLargestTerminalSequence = 100000;

// The bytes that screen passes on in one DCS string: its strings hold at
// most 768 bytes; a line of base64 is well below that.
inline constexpr std::size_t kScreenChunk = 76;

// How long the base64 form of `bytes` bytes is (with its padding).
constexpr std::size_t base64_size(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Whether a text of `bytes` bytes fits one OSC 52 sequence a terminal
// takes (the plain sequence, as the terminal receives it, with either
// ending).
bool terminal_takes(std::size_t bytes);

// The largest text that terminal_takes.
std::size_t largest_terminal_text();

// The OSC 52 sequence that sets the clipboard to the text `base64` encodes,
// for `through`: plain and ended with BEL for the terminal and for tmux
// (which keeps it in a buffer and passes it on), ended with ST for the
// Windows console; for screen ended with BEL and cut into DCS strings of
// kScreenChunk bytes each (ESC P ... ESC \), which screen unwraps and
// passes on as one sequence.
std::string clipboard_sequence(std::string_view base64, TerminalMultiplexer through);

}  // namespace hexnote

#endif  // HEXNOTE_BASE_TERMINAL_SEQUENCES_H_

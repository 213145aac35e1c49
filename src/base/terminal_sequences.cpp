/*
 * Frames base64 text as a clipboard sequence, chooses a multiplexer from environment values, and
 * works out how much text fits under the size cap. The cap is applied to the plain sequence, so
 * what the wrapping for screen adds is not counted.
 */
#include "base/terminal_sequences.h"

#include <algorithm>

namespace hexnote {
namespace {

constexpr std::string_view kStart = "\x1b]52;c;";
constexpr std::string_view kEnd = "\x07";
constexpr std::string_view kEndForConsole = "\x1b\\";

}  // namespace

TerminalMultiplexer multiplexer_from_environment(const char* tmux, const char* term, const char* sty) {
  if (tmux != nullptr && *tmux != '\0') return TerminalMultiplexer::kTmux;
  if (term != nullptr && std::string_view(term).starts_with("screen") && sty != nullptr && *sty != '\0') {
    return TerminalMultiplexer::kScreen;
  }
  return TerminalMultiplexer::kNone;
}

bool terminal_takes(std::size_t bytes) {
  return bytes <= largest_terminal_text();
}

std::size_t largest_terminal_text() {
  // Dividing before multiplying drops an incomplete base64 group: 100000 - 7 - 2 leaves 99991
  // characters, which is 24997 whole groups, so 74991 bytes of text.
  return (kLargestTerminalSequence - kStart.size() - std::max(kEnd.size(), kEndForConsole.size())) / 4 * 3;
}

std::string clipboard_sequence(std::string_view base64, TerminalMultiplexer through) {
  const std::string_view end = through == TerminalMultiplexer::kWindowsConsole ? kEndForConsole : kEnd;
  std::string plain;
  plain.reserve(kStart.size() + base64.size() + end.size());
  plain.append(kStart).append(base64).append(end);
  if (through != TerminalMultiplexer::kScreen) return plain;
  std::string wrapped;
  // Each chunk gains four bytes of wrapping; the added one covers a partial last chunk.
  wrapped.reserve(plain.size() + (plain.size() / kScreenChunk + 1) * 4);
  for (std::size_t at = 0; at < plain.size(); at += kScreenChunk) {
    wrapped.append("\x1bP").append(std::string_view(plain).substr(at, kScreenChunk)).append("\x1b\\");
  }
  return wrapped;
}

}  // namespace hexnote

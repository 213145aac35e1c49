// The terminal's clipboard sequences, the base64 they carry, and the size
// a terminal takes.
#include <gtest/gtest.h>

#include <string>

#include "base/terminal_sequences.h"
#include "system/base64.h"

namespace hexnote {
namespace {

TEST(TerminalSequences, MultiplexerFromEnvironment) {
  // A null pointer stands for a variable that is not set, which the cases keep apart from one set
  // to the empty string.
  struct Case {
    const char* tmux;
    const char* term;
    const char* sty;
    TerminalMultiplexer expected;
  };
  // TMUX decides first: with it set, STY does not matter. An empty TMUX counts as unset, and
  // screen then needs both a TERM that begins with "screen" and an STY that is not empty.
  const Case cases[] = {
      {nullptr, "xterm-256color", nullptr, TerminalMultiplexer::kNone},
      {"/tmp/tmux-0/default,123,0", "screen-256color", nullptr, TerminalMultiplexer::kTmux},
      {"/tmp/tmux-0/default,123,0", "tmux-256color", "1.pts", TerminalMultiplexer::kTmux},
      {"", "screen", "1234.pts-0.host", TerminalMultiplexer::kScreen},
      {nullptr, "screen.xterm-256color", "1234.pts-0.host", TerminalMultiplexer::kScreen},
      // TERM=screen without STY is tmux's old default, or a copied TERM.
      {nullptr, "screen", nullptr, TerminalMultiplexer::kNone},
      {nullptr, "screen", "", TerminalMultiplexer::kNone},
      {nullptr, "xterm", "1234.pts-0.host", TerminalMultiplexer::kNone},
      {nullptr, nullptr, nullptr, TerminalMultiplexer::kNone},
  };
  // Streaming a null char pointer is undefined, so the failure message prints "-" for it.
  for (const Case& c : cases) {
    EXPECT_EQ(multiplexer_from_environment(c.tmux, c.term, c.sty), c.expected)
        << (c.tmux ? c.tmux : "-") << " " << (c.term ? c.term : "-") << " " << (c.sty ? c.sty : "-");
  }
}

TEST(TerminalSequences, Sequences) {
  struct Case {
    std::string base64;
    TerminalMultiplexer through;
    std::string expected;
  };
  const std::string long_base64(100, 'A');
  // 7 bytes of start, 100 of base64, BEL: 108 bytes, in chunks of 76 and 32.
  const std::string long_plain = "\x1b]52;c;" + long_base64 + "\x07";
  const Case cases[] = {
      {"aGk=", TerminalMultiplexer::kNone, "\x1b]52;c;aGk=\x07"},
      {"aGk=", TerminalMultiplexer::kTmux, "\x1b]52;c;aGk=\x07"},
      {"", TerminalMultiplexer::kNone, "\x1b]52;c;\x07"},
      {"aGk=", TerminalMultiplexer::kWindowsConsole, "\x1b]52;c;aGk=\x1b\\"},
      {"aGk=", TerminalMultiplexer::kScreen, "\x1bP\x1b]52;c;aGk=\x07\x1b\\"},
      {long_base64, TerminalMultiplexer::kScreen,
       "\x1bP" + long_plain.substr(0, 76) + "\x1b\\\x1bP" + long_plain.substr(76) + "\x1b\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipboard_sequence(c.base64, c.through), c.expected) << c.base64 << " " << static_cast<int>(c.through);
  }
}

TEST(TerminalSequences, ScreenChunksUnwrapToThePlainSequence) {
  // With 8 bytes around it this makes 5008 bytes: 65 chunks of 76 and a last one of 68.
  const std::string base64(5000, 'Q');
  const std::string wrapped = clipboard_sequence(base64, TerminalMultiplexer::kScreen);
  std::string unwrapped;
  std::size_t at = 0;
  while (at < wrapped.size()) {
    ASSERT_EQ(wrapped.compare(at, 2, "\x1bP"), 0) << at;
    const std::size_t end = wrapped.find("\x1b\\", at + 2);
    ASSERT_NE(end, std::string::npos);
    ASSERT_LE(end - at - 2, kScreenChunk);
    unwrapped += wrapped.substr(at + 2, end - at - 2);
    at = end + 2;
  }
  EXPECT_EQ(unwrapped, clipboard_sequence(base64, TerminalMultiplexer::kNone));
}

TEST(TerminalSequences, LargestTextMakesTheLargestSequence) {
  const std::size_t largest = largest_terminal_text();
  EXPECT_TRUE(terminal_takes(largest));
  EXPECT_FALSE(terminal_takes(largest + 1));
  // The 9 is 7 bytes of start and the longer of the two ends, ESC \. Three more bytes of text add
  // a full group of four characters whatever the remainder, so they must pass the limit.
  EXPECT_LE(9 + base64_size(largest), kLargestTerminalSequence);
  EXPECT_GT(9 + base64_size(largest + 3), kLargestTerminalSequence);
  std::string encoded;
  ASSERT_TRUE(encode_base64(std::string(largest, 'x'), encoded).ok());
  // Screen is left out: its wrapping adds 4 bytes a chunk, which the 9 does not count.
  for (const TerminalMultiplexer through : {TerminalMultiplexer::kNone, TerminalMultiplexer::kWindowsConsole}) {
    EXPECT_LE(clipboard_sequence(encoded, through).size(), kLargestTerminalSequence);
  }
}

TEST(TerminalSequences, Base64) {
  // Lengths 0 to 4 go through each padding. The last case needs its explicit length, as its first
  // byte is NUL; 00 FF FE splits into 0, 15, 63 and 62, which reaches both "/" and "+".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [bytes, expected] : cases) {
    std::string encoded;
    ASSERT_TRUE(encode_base64(bytes, encoded).ok());
    EXPECT_EQ(encoded, expected) << bytes;
  }
  // A long text has no line ends in its encoding.
  std::string encoded;
  // 1000 is 333 groups of three and one byte over, so 334 groups of four: 1336 characters.
  ASSERT_TRUE(encode_base64(std::string(1000, 'a'), encoded).ok());
  EXPECT_EQ(encoded.size(), base64_size(1000));
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace hexnote

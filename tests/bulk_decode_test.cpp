// The bulk loops of reading, in the version built for this processor and in
// the portable one, against the rules of decoding one line at a time.
#include "dump/bulk_decode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace hexnote {
namespace {

using FullLines = std::size_t (*)(std::string_view, char*, std::size_t&);
// Every test of full lines runs over both versions, which must agree on all input.
const FullLines kFullLines[] = {decode_full_lines, decode_full_lines_portable};

// What one call took: characters consumed, lines decoded, and the bytes of those lines.
struct Taken {
  std::size_t characters;
  std::size_t lines;
  std::string bytes;
};

Taken take(FullLines decode, std::string_view text) {
  // The shortest full line is 32 digits and an LF, so size / 33 bounds the number of lines; one
  // line more is kept spare. 68 characters give room for 2 + 1 lines.
  std::string out(text.size() / 33 * kBytesPerLine + kBytesPerLine, '\0');
  Taken taken{0, 0, {}};
  taken.characters = decode(text, out.data(), taken.lines);
  // Only the counted lines are compared; whatever the buffer holds after them is cut off.
  taken.bytes = out.substr(0, taken.lines * kBytesPerLine);
  return taken;
}

// The reference result, from the decoder of single lines. It fills the buffer and returns the
// length before the string copies from it.
std::string decoded(std::string_view digits) {
  char out[kBytesPerLine];
  return std::string(out, decode_data_line(digits, out));
}

// Puts each of the 256 byte values at each of the 34 places of a line, digits and line end alike,
// so a wrong range check on any character is caught.
TEST(DecodeFullLines, TakesACleanLineOnlyWithEveryCharacterAnywhere) {
  const std::string clean = "0123456789abcdefABCDEF0011223344\r\n";
  for (const FullLines decode : kFullLines) {
    for (std::size_t at = 0; at < clean.size(); ++at) {
      for (int c = 0; c < 256; ++c) {
        std::string line = clean;
        line[at] = static_cast<char>(c);
        // A clean line follows, so a bad character must stop the loop at 0 lines rather than be
        // skipped over.
        const std::string text = line + clean;
        const bool digit = std::isxdigit(c) != 0;
        std::size_t expected_lines = 0;
        std::size_t expected_characters = 0;
        // Digit places take any hex digit in either case, the CR's place takes CR or LF, and the
        // last place takes LF alone.
        if (at < kDigitsPerLine ? digit : (at == kDigitsPerLine + 1 ? c == '\n' : c == '\r' || c == '\n')) {
          // An LF in place of the CR ends the line there; the line after it
          // is then the LF that stood there and the next line is not full.
          expected_lines = line[kDigitsPerLine] == '\n' ? 1 : 2;
          expected_characters = line[kDigitsPerLine] == '\n' ? kDigitsPerLine + 1 : text.size();
        }
        const Taken taken = take(decode, text);
        ASSERT_EQ(taken.lines, expected_lines) << "character " << c << " at " << at;
        ASSERT_EQ(taken.characters, expected_characters) << "character " << c << " at " << at;
        if (expected_lines > 0) {
          ASSERT_EQ(taken.bytes.substr(0, 16), decoded(line.substr(0, 32)));
        }
      }
    }
  }
}

// Decoding stops in front of the first line that does not fit, and the count of characters must
// point exactly there. In the fifth row the second line is whole but has only 33 characters, one
// too few for the loop, so 34 are taken, not 67.
TEST(DecodeFullLines, StopsWhereTheLinesStopBeingFullAndClean) {
  const std::string full = "000102030405060708090A0B0C0D0E0F";
  const struct {
    const char* what;
    std::string text;
    std::size_t lines;
    std::size_t characters;
  } rows[] = {
      {"LF and CR LF", full + "\n" + full + "\r\n" + full + "\r\n", 3, 33 + 34 + 34},
      {"CR CR LF", full + "\r\r\n" + full + "\r\n", 0, 0},
      {"a short line", full + "\r\n0102\r\n" + full + "\r\n", 1, 34},
      {"a long line", full + "0\r\n", 0, 0},
      {"fewer than 34 characters left", full + "\r\n" + full + "\n", 1, 34},
      {"a line cut off", full + "\r\n" + full, 1, 34},
      {"nothing", "", 0, 0},
  };
  for (const FullLines decode : kFullLines) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.what);
      const Taken taken = take(decode, row.text);
      EXPECT_EQ(taken.lines, row.lines);
      EXPECT_EQ(taken.characters, row.characters);
      std::string expected;
      for (std::size_t i = 0; i < row.lines; ++i) expected += decoded(full);
      EXPECT_EQ(taken.bytes, expected);
    }
  }
}

// The functions return how many units they copied, in whole blocks only, and stop before the first
// block holding a unit that is not ASCII.
TEST(NarrowAsciiUnits, CopiesBlocksOfAsciiUnitsOnly) {
  using Narrow = std::size_t (*)(const char*, std::size_t, bool, char*);
  for (const Narrow narrow : {narrow_ascii_units, narrow_ascii_units_portable}) {
    for (const bool little : {true, false}) {
      // Three blocks of ASCII and some units more; one unit changed.
      std::string units;
      // Consecutive characters make a misplaced unit visible. '!' + i must stay below 0x80, so
      // this holds for at most 95 units.
      for (std::size_t i = 0; i < 3 * kAsciiBlockUnits + 5; ++i) {
        const char c = static_cast<char>('!' + i);
        units += little ? std::string{c, '\0'} : std::string{'\0', c};
      }
      char out[4 * kAsciiBlockUnits];
      // The five units left over do not fill a block and are not copied.
      ASSERT_EQ(narrow(units.data(), units.size() / 2, little, out), 3 * kAsciiBlockUnits);
      for (std::size_t i = 0; i < 3 * kAsciiBlockUnits; ++i) ASSERT_EQ(out[i], static_cast<char>('!' + i));
      // One unit short of two blocks yields one block.
      ASSERT_EQ(narrow(units.data(), 2 * kAsciiBlockUnits - 1, little, out), kAsciiBlockUnits);

      // Runs over bytes, two to a unit, through the first two blocks.
      for (std::size_t at = 0; at < 2 * kAsciiBlockUnits * 2; ++at) {
        for (const int value : {0x01, 0x7F, 0x80, 0xFF}) {
          std::string changed = units;
          // The low byte is at even offsets in little-endian units and at odd ones in big-endian.
          // A high byte has to be zero, so even 0x01 there ends the ASCII.
          const bool low_byte = (at % 2 == 0) == little;
          changed[at] = static_cast<char>(value);
          const bool still_ascii = low_byte && value < 0x80;
          const std::size_t block = at / (2 * kAsciiBlockUnits);
          // A bad unit in block 1 leaves only block 0 copied, even when it is the last of its
          // block.
          const std::size_t expected = still_ascii ? 3 * kAsciiBlockUnits : block * kAsciiBlockUnits;
          EXPECT_EQ(narrow(changed.data(), changed.size() / 2, little, out), expected)
              << (little ? "LE" : "BE") << " byte " << at << " set to " << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hexnote

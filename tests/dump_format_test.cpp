/*
 * Checks the rules of the dump's text one line at a time, without a reader that keeps state. The
 * writing tests make a buffer of encoded_size() characters, let encode_data_lines() fill it and
 * compare the text or its line lengths. The reading tests go the other way and fix how lenient it
 * is: damaged digits still decode to something, while marker lines must match exactly.
 */
#include "dump/dump_format.h"

#include <gtest/gtest.h>

namespace hexnote {
namespace {

// One line's worth of bytes is room enough, since digits past the 32nd are not decoded.
std::string decoded(std::string_view line) {
  char out[kBytesPerLine];
  // The decoding runs while the arguments are evaluated, so `out` is filled before the string
  // copies from it.
  return std::string(out, decode_data_line(line, out));
}

TEST(DumpWriter, WritesTheExample) {
  EXPECT_EQ(format_begin_line("ab.bin"), "--Begin \"ab.bin\"");
  std::string data(encoded_size(3), '?');
  EXPECT_EQ(encode_data_lines(std::string("\x00\x1f\xff", 3), data.data()), data.size());
  EXPECT_EQ(data, "001FFF\r\n");
  EXPECT_EQ(format_end_line("ab.bin"), "--End \"ab.bin\"");
}

TEST(DumpWriter, WritesMarkerLinesWithTheNameUnaltered) {
  EXPECT_EQ(format_begin_line("my file.bin"), "--Begin \"my file.bin\"");
  EXPECT_EQ(format_end_line("sub/x.bin"), "--End \"sub/x.bin\"");
  EXPECT_EQ(format_begin_line(""), "--Begin \"\"");
  EXPECT_EQ(encoded_size(0), 0u);
}

// For 17 bytes the lines have 32 and 2 digits, and encoded_size() must count both line ends: 34 +
// 4 = 38 characters.
TEST(DumpWriter, CutsDataIntoLinesOf16Bytes) {
  const struct {
    std::size_t size;
    std::vector<std::size_t> line_lengths;
  } rows[] = {
      {0, {}}, {1, {2}}, {15, {30}}, {16, {32}}, {17, {32, 2}}, {33, {32, 32, 2}}, {48, {32, 32, 32}},
  };
  for (const auto& row : rows) {
    const std::string bytes(row.size, '\x5a');
    std::string text(encoded_size(row.size), '?');
    ASSERT_EQ(encode_data_lines(bytes, text.data()), text.size()) << row.size;
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      lengths.push_back(end - start);
      start = end + 2;
    }
    EXPECT_EQ(lengths, row.line_lengths) << row.size;
  }
}

TEST(DumpWriter, WritesEveryByteValueAsTwoUpperCaseDigits) {
  std::string bytes;
  std::string digits;
  for (int byte = 0; byte < 256; ++byte) {
    bytes += static_cast<char>(byte);
    static constexpr char kHex[] = "0123456789ABCDEF";
    digits += kHex[byte >> 4];
    digits += kHex[byte & 15];
  }
  std::string text(encoded_size(256), '?');
  encode_data_lines(bytes, text.data());
  std::string expected;
  // 256 bytes are 512 digits, which makes 16 full lines.
  for (std::size_t line = 0; line < 16; ++line) expected += digits.substr(32 * line, 32) + "\r\n";
  EXPECT_EQ(text, expected);
}

// Digits are taken in pairs, and a pair is worth the digits before its first other character: "7G"
// gives 07, "G7" gives 00. So "41 42" splits into "41", " 4" and "2" and gives 41 00 02.
TEST(DumpReader, DecodesDataLines) {
  const struct {
    std::string line;
    std::string bytes;
  } rows[] = {
      {"", ""},
      {"7F", "\x7f"},
      {"ff", "\xff"},
      {"7", "\x07"},
      {"7G", "\x07"},
      {"G7", std::string(1, '\0')},
      {"  ", std::string(1, '\0')},
      {"ABC", "\xab\x0c"},
      {"41 42", std::string("\x41\x00\x02", 3)},
      {"001FFF", std::string("\x00\x1f\xff", 3)},
      {"0123456789abcdefABCDEF0123456789", "\x01\x23\x45\x67\x89\xab\xcd\xef\xab\xcd\xef\x01\x23\x45\x67\x89"},
      {std::string(32, 'f') + "12345678", std::string(16, '\xff')},
      {std::string(31, '1'), std::string(15, '\x11') + "\x01"},
      {"-1\t2\r", std::string("\x00\x00\x00", 3)},
      {"\xff\xff", std::string(1, '\0')},
  };
  for (const auto& row : rows) EXPECT_EQ(decoded(row.line), row.bytes) << row.line;
}

// The blank after the word belongs to the prefix, and nothing may stand before the hyphens.
TEST(DumpReader, RecognisesMarkerLinesByTheirExactPrefix) {
  const struct {
    const char* line;
    bool begin;
    bool end;
  } rows[] = {
      {"--Begin \"x\"", true, false},
      {"--Begin ", true, false},
      {"--Begin", false, false},
      {"--begin \"x\"", false, false},
      {" --Begin \"x\"", false, false},
      {"\xef\xbb\xbf--Begin \"x\"", false, false},
      {"--End \"x\"", false, true},
      {"--End ", false, true},
      {"--END \"x\"", false, false},
      {"\t--End \"x\"", false, false},
      {"--Ending", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(is_begin_line(row.line), row.begin) << row.line;
    EXPECT_EQ(is_end_line(row.line), row.end) << row.line;
  }
}

// The ninth and the last character are dropped whatever they are, so "--Begin x.bin" loses its x
// and its n and names ".bi".
TEST(DumpReader, TakesTheNameBetweenTheNinthAndTheLastCharacter) {
  const struct {
    const char* line;
    const char* name;
  } rows[] = {
      {"--Begin \"ab.bin\"", "ab.bin"},
      {"--Begin x.bin", ".bi"},
      {"--Begin \"\"", ""},
      {"--Begin \"x\"", "x"},
      {"--Begin \"a\" ", "a\""},
      {"--Begin 'sub/x y'", "sub/x y"},
      {"--Begin ", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(name_from_begin_line(row.line), row.name) << row.line;
}

}  // namespace
}  // namespace hexnote

// Reading pasted text: lines, the first dump in them, and encodings.
#include <gtest/gtest.h>

#include <vector>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/text_lines.h"

namespace hexnote {
namespace {

std::vector<std::string> lines_of(std::string_view text, std::size_t piece_size) {
  std::vector<std::string> lines;
  TextLines splitter;
  const auto take = [&](std::string_view line) { lines.emplace_back(line); };
  for (std::size_t start = 0; start < text.size() && !splitter.ended(); start += piece_size) {
    splitter.feed(text.substr(start, piece_size), take);
  }
  splitter.finish(take);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLines, CutsAtLineFeedsTheSameWhereverPiecesEnd) {
  const struct {
    std::string text;
    Lines lines;
  } rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\r\r\nb", {"a\r", "b"}},
      {"a\r", {"a"}},
      {"a\r\r", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"\n\n", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\nb\x1a" "c\nd\n", {"a", "b"}},
      {"a\r\x1a" "b", {"a"}},
      {"\x1a" "a\n", {}},
      {"  x \t\n", {"  x \t"}},
      {"--Begin \"x\"\r\n0102\r\n--End \"x\"\r\n", {"--Begin \"x\"", "0102", "--End \"x\""}},
  };
  for (const auto& row : rows) {
    for (const std::size_t piece : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(lines_of(row.text, piece), row.lines) << testing::PrintToString(row.text) << " in pieces of " << piece;
    }
  }
}

TEST(TextLines, KeepsOnlyWhatIsReadOfALongLine) {
  const std::string digits = std::string(32, 'A') + std::string(1 << 20, '7');
  const Lines lines = lines_of(digits + "\r\n" + "12\r\n", 4096);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 32), std::string(32, 'A'));
  EXPECT_LE(lines[0].size(), TextLines::kKeptPrefix);
  EXPECT_EQ(lines[1], "12");
}

TEST(TextLines, KeepsMarkerLinesWholeUpToTheLongestName) {
  const std::string name(kMaxNameLength, 'n');
  for (const std::string& marker : {format_begin_line(name), format_end_line(name)}) {
    SCOPED_TRACE(marker.substr(0, 8));
    // Compared without printing: the lines are long.
    EXPECT_TRUE(lines_of(marker + "\r\n", 1000) == Lines{marker});
    EXPECT_TRUE(lines_of(marker + "\r\n", 1) == Lines{marker});
    EXPECT_TRUE(lines_of(marker + "\r\r\n", 1000) == Lines{marker});
  }

  const Lines longer = lines_of(format_begin_line(name + "nnnn") + "\n", 1000);
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].size(), TextLines::kMaxKeptMarkerLine);
  EXPECT_GT(name_from_begin_line(longer[0]).size(), kMaxNameLength);
}

struct Found {
  DumpReader::Phase phase;
  std::string name;
  std::string bytes;
};

Found read_dump(std::string_view text, std::size_t piece_size) {
  Found found;
  DumpReader reader;
  std::string out(DumpReader::max_decoded_size(piece_size), '\0');
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    found.bytes.append(out.data(), reader.feed(text.substr(start, piece_size), out.data()));
  }
  found.bytes.append(out.data(), reader.finish(out.data()));
  found.phase = reader.phase();
  found.name = reader.name();
  return found;
}

TEST(DumpReader, FindsTheFirstDumpAndDecodesItsDataLines) {
  using Phase = DumpReader::Phase;
  const struct {
    const char* what;
    std::string text;
    Phase phase;
    std::string name;
    std::string bytes;
  } rows[] = {
      {"empty text", "", Phase::kSeekingBegin, "", ""},
      {"no Begin line", "--End \"x\"\r\n41\r\n", Phase::kSeekingBegin, "", ""},
      {"one dump", dump_text("a.bin", "hello"), Phase::kComplete, "a.bin", "hello"},
      {"empty file", dump_text("e", ""), Phase::kComplete, "e", ""},
      {"text around", "Hi,\r\n" + dump_text("a", "AB") + "-- \r\nme\r\n", Phase::kComplete, "a", "AB"},
      {"two dumps", dump_text("a", "1") + dump_text("b", "2"), Phase::kComplete, "a", "1"},
      {"no End line", "--Begin \"a\"\r\n41\r\n42", Phase::kInData, "a", "AB"},
      {"Begin line last", "--Begin \"a\"", Phase::kInData, "a", ""},
      {"End line only before", "--End \"a\"\r\n--Begin \"a\"\r\n41\r\n", Phase::kInData, "a", "A"},
      {"Begin before End", "--Begin \"a\"\r\n41\r\n" + dump_text("b", "B"), Phase::kCutOff, "a", "A"},
      {"End line without a name", "--Begin \"a\"\r\n41\r\n--End \r\n", Phase::kComplete, "a", "A"},
      {"full lines, LF and CR LF", "--Begin \"a\"\n" + std::string(32, 'f') + "\n" + std::string(32, '0') + "\r\n--End \"\"\n",
       Phase::kComplete, "a", std::string(16, '\xff') + std::string(16, '\0')},
      {"full line with a non-digit", "--Begin \"a\"\r\n" + std::string(31, '1') + "G\r\n--End \"\"",
       Phase::kComplete, "a", std::string(15, '\x11') + "\x01"},
      {"full line with CR CR LF", "--Begin \"a\"\r\n" + std::string(32, '2') + "\r\r\n--End \"\"",
       Phase::kComplete, "a", std::string(16, '\x22')},
      {"long line of digits", "--Begin \"a\"\r\n" + std::string(40, '3') + "\r\n--End \"\"",
       Phase::kComplete, "a", std::string(16, '\x33')},
      {"Ctrl-Z in the data", "--Begin \"a\"\r\n" + std::string(32, '4') + "\r\n4\x1a" "1\r\n--End \"\"",
       Phase::kInData, "a", std::string(16, '\x44') + "\x04"},
  };
  for (const auto& row : rows) {
    for (const std::size_t piece : {1, 7, 33, 34, 35, 4096}) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      const Found found = read_dump(row.text, piece);
      EXPECT_EQ(found.phase, row.phase);
      EXPECT_EQ(found.name, row.name);
      EXPECT_EQ(found.bytes, row.bytes);
    }
  }
}

TEST(ForeignEncoding, NamesByteOrderMarksAndUtf16) {
  const struct {
    std::string start;
    const char* encoding;
  } rows[] = {
      {"--Begin \"x\"\r\n", ""},
      {"", ""},
      {"\xef\xbb\xbf--Begin", "UTF-8 with a byte-order mark"},
      {"\xff\xfe-\0-\0", "UTF-16"},
      {"\xfe\xff\0-\0-", "UTF-16"},
      {std::string("-\0-\0B\0e\0", 8), "UTF-16"},
      {std::string("\0-\0-\0B\0e", 8), "UTF-16"},
      {std::string("ab\0cd\0ef\0gh", 11), ""},
      {"\xe4\xf6\xfc text in 8 bits", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(foreign_encoding(row.start), row.encoding) << testing::PrintToString(row.start);
}

}  // namespace
}  // namespace hexnote

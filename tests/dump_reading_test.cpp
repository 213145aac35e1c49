// Reading pasted text: lines, the first dump in them, and its encodings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/text_lines.h"
#include "end_to_end.h"
#include "pieces.h"
#include "base/unicode.h"
#include "utf16_bytes.h"
#include "utf32_bytes.h"

namespace hexnote {
namespace {

// Collects the lines TextLines hands out when the text arrives in pieces of `piece_size`. Each is
// copied into a string of its own, so the result does not depend on how long the splitter's view
// stays valid.
std::vector<std::string> lines_of(std::string_view text, std::size_t piece_size) {
  std::vector<std::string> lines;
  TextLines splitter;
  const auto take = [&](std::string_view line) { lines.emplace_back(line); };
  testing::in_pieces(text, piece_size, [&](std::string_view piece) {
    splitter.feed(piece, take);
    // Answers false once the splitter has met the Ctrl-Z that ends a text, so nothing more is fed.
    return !splitter.ended();
  });
  // Hands out a last line that has no line end; without this call "a\nb" would give only "a".
  splitter.finish(take);
  return lines;
}

using testing::expected_dump_without_facts;
using Lines = std::vector<std::string>;

// LF, CR LF and CR CR LF each end one line, and so does a CR that no such group takes in. In
// "a\r\r\r\nb" the first CR ends "a" and the other three characters end an empty line. Ctrl-Z ends
// the text, and the characters before it on its line still count as a line.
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
      {"a\r\r\r\nb", {"a", "", "b"}},
      {"a\r", {"a"}},
      {"a\r\r", {"a", ""}},
      {"\r", {""}},
      {"a\rb\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\rb\r", {"a", "", "b"}},
      {"a\r\n\rb", {"a", "", "b"}},
      {"a\r\r\r\rb", {"a", "", "", "", "b"}},
      {"a\n\rb\r\n", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\nb\x1a" "c\nd\n", {"a", "b"}},
      {"a\r\x1a" "b", {"a"}},
      {"\x1a" "a\n", {}},
      {"  x \t\n", {"  x \t"}},
      {"--Begin \"x\"\r\n0102\r\n--End \"x\"\r\n", {"--Begin \"x\"", "0102", "--End \"x\""}},
  };
  for (const auto& row : rows) {
    // In pieces of 1 each CR is the last character seen, so the splitter must wait for what
    // follows before it can tell a lone CR from the start of CR LF or CR CR LF.
    for (const std::size_t piece : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(lines_of(row.text, piece), row.lines) << ::testing::PrintToString(row.text) << " in pieces of " << piece;
    }
  }
}

TEST(TextLines, KeepsOnlyWhatIsReadOfALongLine) {
  // A line of more than a million digits: the first 32 differ from the rest, so the check below
  // shows that the front of the line is what is kept.
  const std::string digits = std::string(32, 'A') + std::string(1 << 20, '7');
  const Lines lines = lines_of(digits + "\r\n" + "12\r\n", 4096);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 32), std::string(32, 'A'));
  // The bound keeps memory small however long a line is, and the next line must still be found
  // after the part that was dropped.
  EXPECT_LE(lines[0].size(), TextLines::kKeptPrefix);
  EXPECT_EQ(lines[1], "12");
}

// Marker lines are exempt from the short prefix, because a shortened one would lose the end of its
// name and its closing quotation mark.
TEST(TextLines, KeepsMarkerLinesWholeUpToTheLongestName) {
  const std::string name(kMaxNameLength, 'n');
  // The same marker with a byte-order mark, quoting, an em dash, a no-break space and curly
  // quotation marks. It takes more bytes than the plain form and must still be kept whole.
  const std::string changed = "\uFEFF> > \u2014Begin\u00A0\u201C" + name + "\u201D";
  for (const std::string& marker : {format_begin_line(name), format_end_line(name), changed}) {
    SCOPED_TRACE(marker.substr(0, 8));
    // Compared without printing: the lines are long.
    EXPECT_TRUE(lines_of(marker + "\r\n", 1000) == Lines{marker});
    EXPECT_TRUE(lines_of(marker + "\r\n", 1) == Lines{marker});
    EXPECT_TRUE(lines_of(marker + "\r\r\n", 1000) == Lines{marker});
  }

  // A name past the allowance for changed forms is cut at the limit for marker lines. What is left
  // must still give a name longer than kMaxNameLength, or a name that is too long would pass for a
  // shorter, usable one.
  const Lines longer = lines_of(format_begin_line(name + std::string(kMaxMarkerLineForms + 4, 'n')) + "\n", 1000);
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].size(), TextLines::kMaxKeptMarkerLine);
  EXPECT_GT(name_from_begin_line(longer[0]).size(), kMaxNameLength);
}

struct Found {
  DumpReader::Phase phase;
  std::string name;
  std::string bytes;
  // The summary of the damage as text, empty when nothing is wrong.
  std::string damage;
};

// Reads the first dump of a text through feed() and finish(), and gathers what the tests compare.
Found read_dump(std::string_view text, std::size_t piece_size) {
  Found found;
  DumpReader reader;
  std::string out(DumpReader::max_decoded_size(piece_size), '\0');
  testing::in_pieces(text, piece_size, [&](std::string_view piece) {
    // feed() writes into `out` and returns the count, and the bytes are appended before the next
    // piece overwrites them. The answer is true even after the dump has ended, so the text behind
    // it is fed too and must change nothing.
    found.bytes.append(out.data(), reader.feed(piece, out.data()));
    return true;
  });
  // A last line without a line end is decoded only here: in "41\r\n42" the B of "AB" may come from
  // this call.
  found.bytes.append(out.data(), reader.finish(out.data()));
  found.phase = reader.phase();
  found.name = reader.name();
  found.damage = reader.damage().summary();
  return found;
}

// Tells the four ways a text can end apart: no Begin line found, an End line reached, another
// Begin line met first, or the text over while still in the data. Only the first dump is read, and
// an End line before any Begin line is ignored.
TEST(DumpReader, FindsTheFirstDumpAndDecodesItsDataLines) {
  using Phase = DumpReader::Phase;
  const struct {
    const char* what;
    std::string text;
    Phase phase;
    std::string name;
    // What was decoded even if the dump is not complete. In the Ctrl-Z row the text stops after a
    // single 4, which gives 04, and the End line behind it is not seen. Of 40 digits on one line,
    // the last 8 are dropped.
    std::string bytes;
  } rows[] = {
      {"empty text", "", Phase::kSeekingBegin, "", ""},
      {"no Begin line", "--End \"x\"\r\n41\r\n", Phase::kSeekingBegin, "", ""},
      {"one dump", expected_dump_without_facts("a.bin", "hello"), Phase::kComplete, "a.bin", "hello"},
      {"empty file", expected_dump_without_facts("e", ""), Phase::kComplete, "e", ""},
      {"text around", "Hi,\r\n" + expected_dump_without_facts("a", "AB") + "-- \r\nme\r\n", Phase::kComplete, "a", "AB"},
      {"two dumps", expected_dump_without_facts("a", "1") + expected_dump_without_facts("b", "2"), Phase::kComplete, "a", "1"},
      {"no End line", "--Begin \"a\"\r\n41\r\n42", Phase::kInData, "a", "AB"},
      {"Begin line last", "--Begin \"a\"", Phase::kInData, "a", ""},
      {"End line only before", "--End \"a\"\r\n--Begin \"a\"\r\n41\r\n", Phase::kInData, "a", "A"},
      {"Begin before End", "--Begin \"a\"\r\n41\r\n" + expected_dump_without_facts("b", "B"), Phase::kCutOff, "a", "A"},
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
    // Full data lines may take another path than short ones, and they are 34 characters long with
    // CR LF; the sizes around that cut them at every critical place.
    for (const std::size_t piece : {1, 7, 33, 34, 35, 4096}) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      const Found found = read_dump(row.text, piece);
      EXPECT_EQ(found.phase, row.phase);
      EXPECT_EQ(found.name, row.name);
      EXPECT_EQ(found.bytes, row.bytes);
    }
  }
}

// A full data line: the 16 bytes 00 to 0F as 32 digits.
const std::string kFull = "000102030405060708090A0B0C0D0E0F";

// The summary describes the first damaged line by number and only counts the others. Empty lines
// and lower-case digits are no damage, and lines before the Begin line or after the End line are
// not judged, though those before it count towards the line numbers.
TEST(DamageCheck, NamesTheFirstDamagedLineAndCountsTheRest) {
  const std::string begin = "--Begin \"ab.bin\"\r\n";
  const std::string end = "--End \"ab.bin\"\r\n";
  const auto dump = [&](const std::string& data) { return begin + data + end; };
  // A full line of 32 digits padded with these 48 blanks is 80 characters wide.
  const std::string padding(48, ' ');
  const struct {
    const char* what;
    // In the last row the Begin line is 1 and the 70 empty lines are 2 to 71, so the line with the
    // blank is 72. The single digit 200 empty lines later is the one more.
    std::string text;
    std::string damage;
  } rows[] = {
      {"clean", dump(kFull + "\r\n001FFF\r\n"), ""},
      {"lower case, LF only, no last line end", "--Begin \"ab.bin\"\n" + std::string(32, 'f') + "\n0a\n--End \"ab.bin\"", ""},
      {"short line followed by empty lines only", dump("001FFF\r\n\r\n\n"), ""},
      {"text around and CR CR LF", "Hi\r\n\r\n" + begin + "0102\r\r\n" + end + "bye  \r\n", ""},
      {"blank after the last data line", dump(kFull + "\r\n001FFF \r\n"), "line 3: a blank after the digits"},
      {"console padding", dump(kFull + padding + "\r\n" + "001FFF" + padding + "\r\n"),
       "line 2: a blank after the digits; 1 more line"},
      {"tab among the digits", dump("0011\t2233\r\n"), "line 2: a tab among the digits"},
      {"indentation", dump("  " + kFull + "\r\n  0102\r\n"), "line 2: a blank before the digits; 1 more line"},
      {"quoting", dump("> " + kFull + "\r\n> 0102\r\n"),
       "line 2: the character \">\" before the digits; 1 more line"},
      {"soft break", dump("0011223344=\r\n5566\r\n"), "line 2: the character \"=\" after the digits"},
      {"joined lines", dump(kFull + kFull + "\r\n0102\r\n"), "line 2: more than 32 digits"},
      {"33 digits", dump(kFull + "0\r\n"), "line 2: more than 32 digits"},
      {"lost character", dump(kFull.substr(1) + "\r\n" + kFull + "\r\n"), "line 2: an odd number of digits (31)"},
      {"odd last line", dump("001FF\r\n"), "line 2: an odd number of digits (5)"},
      {"short line before a full one", dump("0102\r\n" + kFull + "\r\n"),
       "line 2: a short line (4 digits) that is not the last"},
      {"short line before a short one", dump("0102\r\n\r\n0304\r\n"),
       "line 2: a short line (4 digits) that is not the last"},
      {"line of blanks", dump(kFull + "\r\n   \r\n"), "line 3: a line of blanks"},
      {"short line, then blanks, then digits", dump("0102\r\n \r\n0304\r\n"),
       "line 2: a short line (4 digits) that is not the last; 1 more line"},
      {"line without digits", dump("xyz\r\n"), "line 2: a line without digits"},
      {"CR alone ends a line, three before LF an empty one too", dump("0102\r0304\r\r\r\n"),
       "line 2: a short line (4 digits) that is not the last"},
      {"other characters", dump("01\xA0" "02\r\n01\x01\r\n"), "line 2: a non-ASCII character among the digits; 1 more line"},
      {"Begin line with a blank after it", "--Begin \"ab.bin\" \r\n0102\r\n" + end,
       "line 1: a blank after the name; 1 more line"},
      {"Begin line without quotation marks", "--Begin ab.bin\r\n0102\r\n--End ab.bin\r\n",
       "line 1: a Begin line without its quotation marks"},
      {"Begin line wrapped", "--Begin \"report-with=\r\n-a-long-name.pdf\"\r\n--End \"report-with-a-long-name.pdf\"\r\n",
       "line 1: a Begin line without the quotation mark after the name; 2 more lines"},
      {"Begin line with two blanks", "--Begin  \"ab.bin\"\r\n--End  \"ab.bin\"\r\n", "line 1: a blank before the name"},
      {"End line naming another file", begin + "0102\r\n--End \"cd.bin\"\r\n", "line 3: an End line that names another file"},
      {"End line without its name", begin + "--End \r\n", "line 2: an End line that names another file"},
      {"End line with a blank after it", begin + "--End \"ab.bin\" \r\n", "line 2: a blank after the name in the End line"},
      {"a name too long to use is not looked at", "--Begin \"" + std::string(kMaxNameLength + 100, 'n') + "\r\n--End \"\"\r\n", ""},
      {"long names compared whole", "--Begin \"" + std::string(40, 'n') + "\"\r\n--End \"" + std::string(40, 'n') + "\"\r\n", ""},
      {"lines outside the dump are not looked at", "> x\r\n" + dump("01\r\n") + "> \r\n", ""},
      {"lines counted from the start of the text", "a\r\n\r\nb\n" + dump(kFull + "\r\n" + kFull + " \r\n"),
       "line 6: a blank after the digits"},
      {"many lines", dump(std::string(70, '\n') + " \n" + std::string(200, '\n') + "0\n"),
       "line 72: a line of blanks; 1 more line"},
  };
  for (const auto& row : rows) {
    for (const std::size_t piece : {1, 2, 7, 33, 34, 35, 4096}) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      const Found found = read_dump(row.text, piece);
      EXPECT_EQ(found.damage, row.damage);
    }
  }
}

// What the writer makes must read back without a complaint, or users would be warned about good
// dumps.
TEST(DamageCheck, TextsAsTheWriterMakesThemAreClean) {
  std::string bytes;
  // From 0 to 40 bytes the dump goes through no data line, a lone short line, exactly one and two
  // full lines, and full lines with a short one after them.
  for (std::size_t size = 0; size <= 40; ++size) {
    const Found found = read_dump(expected_dump_without_facts("x.bin", bytes), 4096);
    EXPECT_EQ(found.phase, DumpReader::Phase::kComplete);
    EXPECT_EQ(found.damage, "") << size;
    // Appended after the check, so `bytes` holds exactly `size` bytes in each turn.
    bytes += static_cast<char>(size * 37 + 11);
  }
  std::string large(1 << 20, '\0');
  std::uint32_t state = 12345;
  // A generator with a fixed start: the 32-bit state wraps around by design and its top 8 bits
  // become the byte, so every run sees the same megabyte.
  for (char& byte : large) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  for (const std::size_t piece : {1000, 65536}) {
    // Neither piece size is a multiple of the 34 characters of a full line, so the pieces end at
    // shifting places within the lines.
    const Found found = read_dump(expected_dump_without_facts("large file.bin", large), piece);
    EXPECT_EQ(found.bytes, large);
    EXPECT_EQ(found.damage, "");
  }
}

TEST(DamageCheck, EmptyLinesAnywhereInACleanTextKeepItClean) {
  // 40 bytes make two full lines and one of 16 digits, so an empty line also falls between a short
  // last line and the End line.
  const std::string text = expected_dump_without_facts("x.bin", std::string(40, '\x5a'));
  // An empty line after every line, of every kind of line end.
  for (const char* empty : {"\r\n", "\n", "\r\r\n"}) {
    std::string spaced;
    for (std::size_t start = 0; start < text.size();) {
      // One past the line feed, so that the line keeps its own end before the empty one is added.
      // The writer ends every line with CR LF, so the search finds one each time.
      const std::size_t end = text.find('\n', start) + 1;
      spaced += text.substr(start, end - start) + empty;
      start = end;
    }
    const Found found = read_dump(spaced, 7);
    EXPECT_EQ(found.bytes, std::string(40, '\x5a'));
    EXPECT_EQ(found.damage, "") << ::testing::PrintToString(spaced);
  }
}

// Forms that mail programs and word processors give the markers are read as the plain ones and
// leave the summary empty. Quoting or indentation is taken off as well, but the summary names it.
// The last three rows mark where this stops: no Begin line is found in them.
TEST(DumpReader, ReadsTextAsMeantAfterItWasChangedOnItsWay) {
  using Phase = DumpReader::Phase;
  const std::string data = kFull + "\r\n001FFF\r\n";
  // The lengths are given because a 00 byte would otherwise end the string: 16 bytes for the full
  // line and 3 for the short one.
  const std::string bytes = std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16) + std::string("\x00\x1F\xFF", 3);
  // The dump of ab.bin with the markers `begin` and `end`.
  const auto dump = [&](std::string_view begin, std::string_view end) {
    return std::string(begin) + "\r\n" + data + std::string(end) + "\r\n";
  };
  // Every line of the dump of ab.bin after `quoting`.
  const auto quoted = [&](std::string_view quoting, std::string_view data_lines) {
    std::string text;
    // The empty entry between the two markers stands for the data lines, which are quoted one by
    // one below.
    for (const std::string_view line : {std::string_view("--Begin \"ab.bin\""), std::string_view(), std::string_view("--End \"ab.bin\"")}) {
      if (!line.empty()) {
        text += std::string(quoting) + std::string(line) + "\r\n";
        continue;
      }
      for (std::size_t start = 0; start < data_lines.size();) {
        // Includes the line feed, so `data_lines` must end with one; otherwise the search fails
        // and `end` does not move past the last line.
        const std::size_t end = data_lines.find('\n', start) + 1;
        text += std::string(quoting) + std::string(data_lines.substr(start, end - start));
        start = end;
      }
    }
    return text;
  };
  const std::string quoted_clean = "quoted with \"> \" before every line";
  const struct {
    const char* what;
    std::string text;
    Phase phase;
    std::string name;
    // Damage comes first and the quoting after it. Data lines that lack the Begin line's quoting
    // are read as they are and are not reported.
    std::string damage;
  } rows[] = {
      {"curly quotation marks", dump("--Begin \u201Cab.bin\u201D", "--End \u201Cab.bin\u201D"), Phase::kComplete, "ab.bin", ""},
      {"em dash", dump("\u2014Begin \"ab.bin\"", "\u2014End \"ab.bin\""), Phase::kComplete, "ab.bin", ""},
      {"en dash and low quotation marks", dump("\u2013Begin \u201Eab.bin\u201C", "\u2013End \u201Eab.bin\u201C"),
       Phase::kComplete, "ab.bin", ""},
      {"horizontal bar, guillemets and a no-break space", dump("\u2015Begin\u00A0\u00ABab.bin\u00BB", "--End \"ab.bin\""),
       Phase::kComplete, "ab.bin", ""},
      {"two hyphens of other kinds, double primes", dump("\u2010\u2011Begin \u2033ab.bin\u2033", "--End \"ab.bin\""),
       Phase::kComplete, "ab.bin", ""},
      {"the Windows code pages' single bytes", dump("\x97" "Begin \x93" "ab.bin\x94", "\x96" "End\xA0\x84" "ab.bin\x93"),
       Phase::kComplete, "ab.bin", ""},
      {"marks inside the name stay", dump("--Begin \u201C\u201Cab.bin\u201D\u201D", "--End \"\u201Cab.bin\u201D\""),
       Phase::kComplete, "\u201C" "ab.bin\u201D", ""},
      {"a blank after the name", dump("--Begin \u201Cab.bin\u201D\u00A0", "--End \"ab.bin\""), Phase::kComplete,
       "ab.bin\"", "line 1: a blank after the name; 1 more line"},
      {"byte-order marks, zero-width and no-break spaces before the markers",
       "\xEF\xBB\xBF\xEF\xBB\xBF" + dump("\u200B\u00A0--Begin \"ab.bin\"", "\uFEFF--End \"ab.bin\""), Phase::kComplete,
       "ab.bin", ""},
      {"a byte-order mark in the middle of a text", "Hi\r\n\uFEFF" + dump("--Begin \"ab.bin\"", "--End \"ab.bin\""),
       Phase::kComplete, "ab.bin", ""},
      {"CR alone ends lines", "Hi\r--Begin \"ab.bin\"\r" + kFull + "\r001FFF\r--End \"ab.bin\"\r", Phase::kComplete,
       "ab.bin", ""},
      {"CR alone, no last line end", "--Begin \"ab.bin\"\r" + kFull + "\r001FFF\r--End \"ab.bin\"", Phase::kComplete,
       "ab.bin", ""},
      {"quoted with \"> \"", quoted("> ", data), Phase::kComplete, "ab.bin", quoted_clean},
      {"quoted twice", quoted(">> ", data), Phase::kComplete, "ab.bin", "quoted with \">> \" before every line"},
      {"quoted twice with blanks", quoted("> > ", data), Phase::kComplete, "ab.bin",
       "quoted with \"> > \" before every line"},
      {"indented", quoted("    ", data), Phase::kComplete, "ab.bin", "indented by 4 blanks"},
      {"indented by a tab", quoted("\t", data), Phase::kComplete, "ab.bin", "indented by 1 tab"},
      {"quoted, empty lines quoted without their blank", quoted("> ", kFull + "\r\n\r\n001FFF\r\n"),
       Phase::kComplete, "ab.bin", quoted_clean},
      {"quoted and damaged", [&] {
         std::string text = quoted("> ", data);
         return text.replace(text.rfind("ab.bin"), 6, "cd.bin");
       }(), Phase::kComplete, "ab.bin", "line 4: an End line that names another file; " + quoted_clean},
      {"quoted, a data line not", "> --Begin \"ab.bin\"\r\n" + data + "> --End \"ab.bin\"\r\n", Phase::kComplete,
       "ab.bin", quoted_clean},
      {"quoted with typographic forms", quoted("> ", data).replace(2, 2, "\u2014"), Phase::kComplete, "ab.bin",
       quoted_clean},
      {"a single hyphen is no dash", dump("-Begin \"ab.bin\"", "-End \"ab.bin\""), Phase::kSeekingBegin, "", ""},
      {"a dash and a blank", dump("\u2014 Begin \"ab.bin\"", "--End \"ab.bin\""), Phase::kSeekingBegin, "", ""},
      {"quoting longer than is taken off", quoted(std::string(17, ' '), data), Phase::kSeekingBegin, "", ""},
  };
  for (const auto& row : rows) {
    // A full data line takes 34 characters with its CR LF and 36 when quoted with "> ", so pieces
    // end around both lengths.
    for (const std::size_t piece : {1, 2, 3, 7, 33, 34, 35, 36, 4096}) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      const Found found = read_dump(row.text, piece);
      EXPECT_EQ(found.phase, row.phase);
      EXPECT_EQ(found.name, row.name);
      // The other rows find no dump and have no bytes to compare.
      if (row.phase == Phase::kComplete) {
        EXPECT_EQ(found.bytes, bytes);
      }
      EXPECT_EQ(found.damage, row.damage);
    }
  }
}

// The same text must give the same name, bytes and clean summary in UTF-8, UTF-16 and UTF-32.
// UTF-8 and UTF-16 are also tried without a byte-order mark, so the reader has to tell them apart
// by the text itself.
TEST(DumpReader, ReadsADumpInEveryEncodingAsIn8Bits) {
  // Holds characters of two bytes in UTF-8 and one of four, which in UTF-16 needs a surrogate
  // pair.
  const std::string name = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80.bin";
  std::string bytes;
  // Steps of 7 reach each of the 256 byte values, since 7 and 256 share no factor, and 1000 turns
  // go round more than three times.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  const std::string text = "Hi\r\n" + expected_dump_without_facts(name, bytes);
  // The units are made once; the rows then differ only in the order of their bytes and in the mark
  // before them.
  const std::u16string units = utf16_of_utf8(text);
  const std::string encoded[] = {
      text,
      "\xEF\xBB\xBF" + text,
      "\xFF\xFE" + testing::utf16_bytes(units, true),
      "\xFE\xFF" + testing::utf16_bytes(units, false),
      testing::utf16_bytes(units, true),
      testing::utf16_bytes(units, false),
      testing::utf32_bytes("\uFEFF" + text, true),
      testing::utf32_bytes("\uFEFF" + text, false),
  };
  for (const std::string& raw : encoded) {
    // Pieces of 1 and 3 bytes split the byte-order mark, single units and surrogate pairs, so the
    // reader must keep incomplete ones until the next piece. The largest size hands over the whole
    // text at once.
    for (const std::size_t piece : {1, 3, 64, 4096, 1 << 20}) {
      SCOPED_TRACE(::testing::PrintToString(raw.substr(0, 4)) + " in pieces of " + std::to_string(piece));
      const Found found = read_dump(raw, piece);
      EXPECT_EQ(found.phase, DumpReader::Phase::kComplete);
      EXPECT_EQ(found.name, name);
      // Compared without printing, as the bytes are many and not readable.
      EXPECT_TRUE(found.bytes == bytes);
      EXPECT_EQ(found.damage, "");
    }
  }
}

// Text that is not valid in its encoding is reported as damage of its line and takes precedence
// over other damage there. Outside the dump it leaves the summary empty, but invalid_line() may
// still give its line.
TEST(DumpReader, TextNotValidInItsEncodingDamagesTheLineThatHoldsIt) {
  // The first half of a surrogate pair; none of the rows puts a second half after it.
  const std::u16string lone = u"\xD83D";
  const std::u16string begin = u"--Begin \"ab.bin\"\r\n";
  const std::u16string end = u"--End \"ab.bin\"\r\n";
  const struct {
    const char* what;
    std::u16string units;
    // A single byte gives the UTF-16 text an odd length, so its last unit is incomplete, which
    // shows only when the text ends.
    std::string extra;  // bytes after the units
    std::string damage;
    std::uint64_t invalid_line;
  } rows[] = {
      {"in a data line", begin + u"00112233445566778899AABBCCDDEEFF\r\n01" + lone + u"02\r\n" + end, "",
       "line 3: an unpaired UTF-16 surrogate", 3},
      {"with more damage in that line and after it", begin + u"01 " + lone + u"\r\n 01\r\n" + end, "",
       "line 2: an unpaired UTF-16 surrogate; 1 more line", 2},
      {"after damage", begin + u" 01\r\n" + lone + u"\r\n" + end, "", "line 2: a blank before the digits; 1 more line",
       3},
      {"in the Begin line", u"--Begin \"a" + lone + u"b\"\r\n--End \"a" + lone + u"b\"\r\n", "",
       "line 1: an unpaired UTF-16 surrogate; 1 more line", 1},
      {"in the End line", begin + u"--End \"ab.bin" + lone + u"\"\r\n", "", "line 2: an unpaired UTF-16 surrogate", 2},
      {"before the dump", u"a" + lone + u"\r\n" + begin + end, "", "", 1},
      // The line after the End line is read, to see that no facts follow.
      {"after the dump", begin + end + lone, "", "", 3},
      {"after the facts", begin + end + u"--Size 0\r\nx\r\n" + lone, "", "", 0},
      {"an odd byte ending the End line", begin + u"--End \"ab.bin\"", "x",
       "line 2: an odd byte at the end of UTF-16 text", 2},
  };
  for (const auto& row : rows) {
    // The mark FF FE announces UTF-16 with the low byte first, the order in which the units are
    // then written.
    const std::string raw = "\xFF\xFE" + testing::utf16_bytes(row.units, true) + row.extra;
    for (const std::size_t piece : {1, 2, 3, 7, 4096}) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      DumpReader reader;
      std::string out(DumpReader::max_decoded_size(piece), '\0');
      testing::in_pieces(raw, piece, [&](std::string_view part) {
        reader.feed(part, out.data());
        // Stops once the reader has finished, unlike read_dump(). In the row with facts the line
        // "x" closes them, so the surrogate behind it is not reported, even when one piece holds
        // the whole text.
        return !reader.finished();
      });
      reader.finish(out.data());
      // Invalid text does not stop the reading: each row must still reach its End line.
      EXPECT_EQ(reader.phase(), DumpReader::Phase::kComplete);
      EXPECT_EQ(reader.damage().summary(), row.damage);
      EXPECT_EQ(reader.invalid_line(), row.invalid_line);
    }
  }
}

}  // namespace
}  // namespace hexnote

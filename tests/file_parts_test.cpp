/*
 * Checks how a file is split into numbered parts, each written as a text of limited size, and how
 * the lines that describe a part are written and read back. A plan comes from the whole file's
 * name, its size and the text size allowed; a one-based part number then turns the plan into an
 * offset, a size and a name. These values go into the --Part line, which is parsed again and held
 * against the part's name and size. DumpFacts takes a text's fact lines one by one and gives a
 * part only when both the --Part and the --Whole line could be read.
 */
#include "dump/file_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "dump/dump_facts.h"

namespace hexnote {
namespace {

// The whole text of one part as a writer makes it, spelled out here from the
// format's rules: Begin line, data lines, End line and the four facts.
std::uint64_t part_text_size(std::string_view whole_name, const PartPlan& plan, std::uint64_t number,
                             std::uint64_t file_size) {
  const std::uint64_t bytes = part_size(plan, number, file_size);
  const std::string name = part_name(whole_name, number, plan.count);
  // Only the length of this text matters, so 64 letters stand where the digests go. The part's
  // name counts twice, in the Begin and the End line.
  const std::string text = "--Begin \"" + name + "\"\r\n" + "--End \"" + name + "\"\r\n" + "--Size " +
                           std::to_string(bytes) + "\r\n" + "--SHA256 " + std::string(64, 'a') + "\r\n" +
                           format_part_line({number, plan.count, part_offset(plan, number), file_size}) + "\r\n" +
                           "--Whole " + std::string(64, 'a') + "\r\n";
  // A full line is 16 bytes as 32 hex digits and a line end, 34 characters. A shorter last line
  // has two digits a byte and its line end: 4 bytes left over make 10 characters.
  const std::uint64_t full_lines = bytes / 16;
  return text.size() + full_lines * 34 + (bytes % 16 == 0 ? 0 : 2 * (bytes % 16) + 2);
}

TEST(PartPlanning, FillsEachPartWithAsManyWholeLinesAsTheSizeAllows) {
  // The sizes lie close to where the plan has to change. More parts mean longer names and wider
  // numbers, which leave less room for data, so the count and the bytes per part depend on each
  // other: 999 parts of x need 260 characters each, 1000 parts need 264.
  const struct {
    std::string_view name;
    std::uint64_t file_size;
    std::uint64_t text_size;
  } rows[] = {
      {"a.bin", 100, 1000},      {"a.bin", 100, 261},          {"a.bin", 0, 4096},
      {"a.bin", 16, 261},        {"a.bin", 17, 261},           {"report.pdf", 200000, 65536},
      {"x", 16 * 999, 262},      {"x", 16 * 1000, 266},        {"x", 16 * 1000 + 1, 266},
      {"x", 16 * 999 + 1, 266},  {"x", 1 << 20, 1024 * 1024},  {"long name with blanks.tar.gz", 5'000'000, 1000},
      {"x", 16 * 100'000, 300},  {"x", 1ull << 40, 64 * 1024}, {"ünï.bin", 3000, 400},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.file_size) + " in " + std::to_string(row.text_size));
    const std::optional<PartPlan> plan = plan_parts(row.name, row.file_size, row.text_size);
    ASSERT_TRUE(plan);
    ASSERT_GT(plan->bytes_per_part, 0u);
    EXPECT_EQ(plan->bytes_per_part % 16, 0u);
    // Enough parts, and not one too many.
    EXPECT_GE(plan->count * plan->bytes_per_part, row.file_size);
    // With 100 bytes at 16 a part, 7 parts hold 112 and 6 hold only 96. An empty file still gets
    // one part, and the 1 in max lets its 0 < 1 hold.
    EXPECT_LT((plan->count - 1) * plan->bytes_per_part, std::max<std::uint64_t>(row.file_size, 1));
    // Every part fits (where there are many, the first, the last and those
    // before and between), and with one line more a part, one would not.
    const auto largest_text = [&](const PartPlan& of) {
      std::uint64_t largest = 0;
      const auto take = [&](std::uint64_t number) {
        largest = std::max(largest, part_text_size(row.name, of, number, row.file_size));
      };
      // The row of 1 << 40 bytes gives millions of parts, too many to build a text for each.
      if (of.count <= 2000) {
        for (std::uint64_t number = 1; number <= of.count; ++number) take(number);
      } else {
        // The last part may be short, so the one before it matters too: it is full and has numbers
        // about as wide as they get.
        for (const std::uint64_t number : {std::uint64_t{1}, of.count / 2, of.count - 1, of.count}) take(number);
      }
      return largest;
    };
    EXPECT_LE(largest_text(*plan), row.text_size);
    // A file that fits in one part is left out, since a larger part would hold no more bytes. The
    // condition also keeps file_size - 1 below from wrapping round at zero.
    if (row.file_size > plan->bytes_per_part) {
      const std::uint64_t more = plan->bytes_per_part + 16;
      // The count is worked out anew for the larger parts, rounded up: 100 bytes at 32 a part give
      // 99 / 32 + 1 = 4.
      EXPECT_GT(largest_text(PartPlan{more, (row.file_size - 1) / more + 1}), row.text_size);
    }
  }
}

TEST(PartPlanning, RefusesSizesThatHoldNoDataLine) {
  // 225 characters of marker and fact lines for part 6 of 7 of a.bin, 100
  // bytes ("--Size 16", "--Part 6/7 at 80 of 100"), and 34 for its line of
  // 16 bytes.
  EXPECT_EQ(plan_parts("a.bin", 100, 259), (PartPlan{16, 7}));
  // One character below the least size there is no plan at all, as a part cannot hold less than
  // one full line.
  EXPECT_FALSE(plan_parts("a.bin", 100, 258));
  EXPECT_FALSE(plan_parts("a.bin", 0, 0));
  // 999 parts of one line fit in 262 characters; 1000 need wider numbers.
  EXPECT_EQ(plan_parts("x", 16 * 999, 262), (PartPlan{16, 999}));
  // Parts of two lines would halve the count, but each would need 34 characters more, so no other
  // plan fits either.
  EXPECT_FALSE(plan_parts("x", 16 * 1000, 262));
  // The name stands in both marker lines, so its 5000 characters alone use up all 10,000.
  EXPECT_FALSE(plan_parts(std::string(5000, 'n'), 10, 10'000));
  // This is the exact border of the plans above: 259 gives a plan and 258 does not.
  EXPECT_EQ(smallest_part_text_size("a.bin", 100), 259u);
  EXPECT_EQ(smallest_part_text_size("x", 16 * 999), 260u);
  // "--Part 1000/1000 at 15984 of 16000" in the last.
  EXPECT_EQ(smallest_part_text_size("x", 16 * 1000), 264u);
  // Each further character of the name costs two in the text, once in the Begin and once in the
  // End line; all else is equally long.
  EXPECT_EQ(smallest_part_text_size(std::string(5000, 'n'), 10), smallest_part_text_size("n", 10) + 2 * 4999);
}

TEST(PartPlanning, SplitsTheFileWithoutGapOrOverlap) {
  // Four parts of 32 bytes: part n starts at (n - 1) * 32, so part 4 starts at 96. Of 100 bytes it
  // gets the 4 that are left, of 128 a full 32.
  const PartPlan plan{32, 4};
  EXPECT_EQ(part_offset(plan, 1), 0u);
  EXPECT_EQ(part_offset(plan, 4), 96u);
  EXPECT_EQ(part_size(plan, 3, 100), 32u);
  EXPECT_EQ(part_size(plan, 4, 100), 4u);
  EXPECT_EQ(part_size(plan, 4, 128), 32u);
  // An empty file has one part, which holds no bytes.
  EXPECT_EQ(part_size(PartPlan{16, 1}, 1, 0), 0u);
}

TEST(PartNames, PadTheNumberToTheCountsWidthAndAtLeastThreeDigits) {
  const struct {
    std::uint64_t number;
    std::uint64_t count;
    std::string_view name;
  } rows[] = {
      {1, 1, "f.bin.001"},       {2, 3, "f.bin.002"},         {999, 999, "f.bin.999"},
      {7, 1000, "f.bin.0007"},   {1000, 1000, "f.bin.1000"},  {12, 123456, "f.bin.000012"},
  };
  for (const auto& row : rows) {
    // The width is that of the count, but at least three: 7 of 1000 becomes 0007, and 2 of 3
    // becomes 002. As the parts of one set have numbers of equal width, their names sort in part
    // order.
    EXPECT_EQ(part_name("f.bin", row.number, row.count), row.name);
    // The way back knows only the name, not the count, so it has to take off a number of any of
    // these widths.
    EXPECT_EQ(whole_name_of(row.name), "f.bin");
  }
  EXPECT_EQ(part_name("sub/a.b.c", 5, 10), "sub/a.b.c.005");
}

TEST(PartLines, ReadWhatTheyWriteAndNothingElse) {
  const PartLine part{2, 3, 65536, 200000};
  EXPECT_EQ(format_part_line(part), "--Part 2/3 at 65536 of 200000");
  EXPECT_EQ(parse_part_line("--Part 2/3 at 65536 of 200000"), part);
  // The largest 64-bit value must survive the round trip; the list below has the value one above
  // it, 18446744073709551616, which must be refused and not wrap to 0.
  const PartLine largest{1, 1, 0, std::numeric_limits<std::uint64_t>::max()};
  EXPECT_EQ(parse_part_line(format_part_line(largest)), largest);
  // Only the spelling that format_part_line makes is read. Leading zeros, signs, hex numbers,
  // doubled blanks and a blank at the end are refused, even where the value would be clear.
  for (const std::string_view line :
       {"--Part 2/3 at 65536 of", "--Part 2/3 at 65536 of 200000 ", "--Part 2 of 3 at 65536 of 200000",
        "--Part 02/3 at 65536 of 200000", "--Part -2/3 at 65536 of 200000", "--Part +2/3 at 65536 of 200000",
        "--part 2/3 at 65536 of 200000", "--Part 2/3 at 65536 of 18446744073709551616", "--Part /3 at 1 of 2",
        "--Part 2/3  at 65536 of 200000", "--Part 2/3 at 0x10 of 200000", ""}) {
    EXPECT_FALSE(parse_part_line(line)) << line;
  }
  const std::string digest = "ae4b867cf2eeb128ceab8c7df7d4a0b7a4c6e2d8d6f4fbc1a9a9d8f1f0a1b2c3";
  EXPECT_EQ(format_whole_line(digest), "--Whole " + digest);
  EXPECT_EQ(parse_whole_line("--Whole " + digest), digest);
  // Upper case is read too but given back in lower case, so digests can be compared as plain
  // strings.
  EXPECT_EQ(parse_whole_line("--Whole AE4B867CF2EEB128CEAB8C7DF7D4A0B7A4C6E2D8D6F4FBC1A9A9D8F1F0A1B2C3"), digest);
  // In turn: 63 digits, 65 digits, a second blank, a letter that is no hex digit, and another
  // fact's name.
  for (const std::string& line : {"--Whole " + digest.substr(1), "--Whole " + digest + "0", "--Whole  " + digest,
                                  "--Whole " + digest.substr(1) + "g", "--SHA256 " + digest}) {
    EXPECT_FALSE(parse_whole_line(line)) << line;
  }
}

TEST(PartLines, DescribeOnlyAPartThatFitsItsNameAndItsWholeFile) {
  // The size is the part's own, held against what its line claims: 199995 + 10 passes the end at
  // 200000. In the row with the largest offset, adding the size of 2 would wrap round to 1 and
  // seem to fit, so the check must not rest on that sum.
  const struct {
    std::string_view name;
    std::uint64_t size;
    PartLine part;
    std::string_view refusal;
  } rows[] = {
      {"r.pdf.002", 65536, {2, 3, 65536, 200000}, ""},
      {"r.pdf.001", 5, {1, 1, 0, 5}, ""},
      {"r.pdf.001", 0, {1, 1, 0, 0}, ""},
      {"r.pdf.0002", 16, {2, 1000, 16, 16000}, ""},
      {"r.pdf.004", 1, {4, 3, 2, 3}, "its number is not one of its count"},
      {"r.pdf.000", 1, {0, 3, 0, 3}, "its number is not one of its count"},
      {"r.pdf.002", 10, {2, 3, 199995, 200000}, "its bytes lie beyond the whole file's end"},
      {"r.pdf.002", 10, {2, 3, 200001, 200000}, "its bytes lie beyond the whole file's end"},
      {"r.pdf.002", 2, {2, 3, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()},
       "its bytes lie beyond the whole file's end"},
      {"r.pdf.001", 16, {1, 3, 16, 200000}, "the first part does not start the whole file"},
      {"r.pdf.003", 16, {3, 3, 32, 200000}, "the last part does not end the whole file"},
      {"r.pdf.02", 16, {2, 3, 16, 200000}, "its name does not end in its number"},
      {"r.pdf.003", 16, {2, 3, 16, 200000}, "its name does not end in its number"},
      {"r.pdf.002", 16, {2, 1000, 16, 200000}, "its name does not end in its number"},
      {"r.pdf", 16, {2, 3, 16, 200000}, "its name does not end in its number"},
      {".002", 16, {2, 3, 16, 200000}, "its name names no whole file"},
  };
  // An empty refusal means that the part is accepted.
  for (const auto& row : rows) EXPECT_EQ(refusal_of_part(row.name, row.size, row.part), row.refusal) << row.name;
}

TEST(PartSetRecord, KeepsTheSetAndRefusesAnythingElse) {
  const PartSet set{3, 200000, std::string(64, 'c')};
  const std::string record = format_set_record(set);
  EXPECT_EQ(record, "--Parts 3 of 200000\r\n--Whole " + std::string(64, 'c') + "\r\n");
  EXPECT_EQ(parse_set_record(record), set);
  // Bare newlines and an upper-case digest are read as well, and give a set equal to the first.
  EXPECT_EQ(parse_set_record("--Parts 3 of 200000\n--Whole " + std::string(64, 'C') + "\n"), set);
  // A record must be whole and end after its second line: one cut short, one with text after it, a
  // count of zero and a digest of 63 digits are refused.
  for (const std::string& text :
       {std::string(), record.substr(0, record.size() - 10), record + "more\r\n",
        "--Parts 0 of 0\r\n--Whole " + std::string(64, 'c') + "\r\n",
        "--Parts 3 of 200000\r\n--Whole " + std::string(63, 'c') + "\r\n"}) {
    EXPECT_FALSE(parse_set_record(text)) << text;
  }
  // This wording is for people and shows only the start of the digest, so it cannot be parsed back
  // into a set.
  EXPECT_EQ(set_words(set), "3 parts, 200000 bytes, SHA-256 cccccccccccccccc...");
}

TEST(PartsToCome, ShowAsRangesAndCountWhatWouldMakeTheLineTooLong) {
  const struct {
    std::vector<std::uint64_t> numbers;
    std::string_view text;
  } rows[] = {
      {{}, ""},
      {{3}, "3"},
      {{1, 2}, "1, 2"},
      {{1, 2, 3, 7, 9, 10, 11, 12}, "1-3, 7, 9-12"},
      {{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 28, 29},
       "1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 and 4 more"},
  };
  // A run of two stays as two numbers; from three on it becomes a range. In the last row twelve
  // entries are shown, up to 23, and the rest is counted in numbers, not in runs: 25, 27, 28 and
  // 29 make 4 more.
  for (const auto& row : rows) {
    NumberRanges ranges;
    for (const std::uint64_t number : row.numbers) ranges.add(number);
    EXPECT_EQ(ranges.text(), row.text);
    // The size counts numbers, not ranges: 1-3, 7, 9-12 are 8.
    EXPECT_EQ(ranges.size(), row.numbers.size());
  }
}

}  // namespace
}  // namespace hexnote

namespace hexnote {
namespace {

TEST(PartFacts, AreTakenOnlyWhenBothPartLinesAreRead) {
  const std::string whole = std::string(64, 'b');
  const std::string part_line = "--Part 2/3 at 65536 of 200000";
  const std::string whole_line = "--Whole " + whole;
  // A text without either line is no part and no problem, while one line without the other is a
  // problem. "--Pa" counts as a --Part line cut short and not as an unknown fact, which would be
  // passed over.
  const struct {
    const char* what;
    std::vector<std::string> lines;
    bool is_part;
    std::string_view problem;
  } rows[] = {
      {"none", {"--Size 3"}, false, ""},
      {"both", {"--Size 3", part_line, whole_line}, true, ""},
      {"both, the other way round, among unknown facts", {whole_line, "--Later 1", part_line + " \t"}, true, ""},
      {"the whole digest in upper case", {part_line, "--Whole " + std::string(64, 'B')}, true, ""},
      {"the part line alone", {part_line}, false, "no --Whole line follows the --Part line"},
      {"the whole line alone", {whole_line}, false, "the --Part line is missing"},
      {"a part line cut off", {"--Part 2/3 at 655", whole_line}, false, "the --Part line is cut off or changed"},
      {"cut off in its name", {"--Pa", whole_line}, false, "the --Part line is cut off or changed"},
      {"a whole line cut off", {part_line, whole_line.substr(0, 40)}, false, "the --Whole line is cut off or changed"},
      {"two part lines that differ", {part_line, whole_line, "--Part 3/3 at 65536 of 200000"}, false,
       "two --Part lines that differ"},
      {"the same part line twice", {part_line, whole_line, part_line}, true, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DumpFacts facts;
    // Order does not matter, and the blank and tab after a --Part line must go before it is
    // parsed, since parse_part_line refuses them. A repeated line does no harm if it is the same;
    // one that differs takes the part away, though the first was good.
    for (const std::string& line : row.lines) facts.take_line(line);
    EXPECT_EQ(facts.part().has_value(), row.is_part);
    EXPECT_EQ(facts.part_problem(), row.problem);
    if (row.is_part) {
      EXPECT_EQ(facts.part(), (PartLine{2, 3, 65536, 200000}));
      // This holds for the row with the upper-case digest too, as it is kept in lower case.
      EXPECT_EQ(facts.whole_digest(), whole);
    }
  }
}

}  // namespace
}  // namespace hexnote

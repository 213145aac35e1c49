// The facts after a dump's End line, reading the dumps of a text one after
// another, and the readings that undo damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "end_to_end.h"

namespace hexnote {
namespace {

using testing::expected_dump_without_facts;

// The SHA-256 of the bytes 00 1F FF, as sha256sum prints it.
constexpr std::string_view kAbDigest = "eff85d9b16cd1527beb7a060dfd8ba1249db1d8166d5f7f4ce3bcf65284fe85e";

// Checks the text of the two facts against fixed strings, then holds each line to what the reader
// relies on: short enough, recognised as a fact, and not mistaken for a marker line.
TEST(DumpFacts, WrittenAsOneShortAsciiLineEach) {
  Digest digest{};
  // The bytes F0 to FF, twice over: the low digit takes each value from 0 to f, and every byte
  // lies above 7F, where a signed char would turn negative and could print wrongly.
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<unsigned char>(0xF0 + i % 16);
  EXPECT_EQ(format_size_line(0), "--Size 0");
  EXPECT_EQ(format_size_line(UINT64_MAX), "--Size 18446744073709551615");
  const std::string line = format_sha256_line(digest);
  EXPECT_EQ(line, "--SHA256 f0f1f2f3f4f5f6f7f8f9fafbfcfdfefff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  // The largest size has 20 digits, the most a 64-bit number can need, so these two are the
  // longest lines the facts can make.
  for (const std::string& fact : {line, format_size_line(UINT64_MAX)}) {
    EXPECT_LE(fact.size(), kMaxFactLineLength);
    EXPECT_TRUE(is_fact_line(fact));
    // A fact that also passed for a Begin or End line would open or close a dump while its facts
    // are being read.
    EXPECT_FALSE(is_begin_line(fact) || is_end_line(fact));
  }
}

// Gives the lines of each row in turn to a new DumpFacts and compares the state and the problem it
// ends with. Unknown lines change nothing, the order of the two facts is free, and a repeated size
// is refused only if it differs. One known fact without the other is unreadable, not absent.
TEST(DumpFacts, ReadsWhatItKnowsAndSaysWhatItCouldNotRead) {
  using State = DumpFacts::State;
  const std::string size = "--Size 3";
  const std::string sha = "--SHA256 " + std::string(kAbDigest);
  const struct {
    const char* what;
    std::vector<std::string> lines;
    State state;
    // Compared in every row, so it must be empty where the facts are readable or absent.
    std::string problem;
  } rows[] = {
      {"present", {size, sha}, State::kReadable, ""},
      {"in upper case", {size, "--SHA256 EFF85D9B16CD1527BEB7A060DFD8BA1249DB1D8166D5F7F4CE3BCF65284FE85E"},
       State::kReadable, ""},
      {"in the other order", {sha, size}, State::kReadable, ""},
      {"padded, and with the ^M of a screen copy", {size + "  ", sha + "^M"}, State::kReadable, ""},
      {"absent", {}, State::kAbsent, ""},
      {"only unknown facts", {"--Part 2/3 at 65536 of 200000", "--Whole " + std::string(kAbDigest), "--End \"x\""},
       State::kAbsent, ""},
      {"unknown facts among them", {size, "--Colour blue", sha, "--Sizes 4", "--SHA512 00"}, State::kReadable, ""},
      {"cut off in the digest", {size, sha.substr(0, 40)}, State::kUnreadable, "the --SHA256 line is cut off or changed"},
      {"cut off in its name", {size, "--SHA2"}, State::kUnreadable, "the --SHA256 line is cut off or changed"},
      {"cut off before the digest", {size}, State::kUnreadable, "no --SHA256 line follows the --Size line"},
      {"cut off in the size", {"--Si"}, State::kUnreadable, "the --Size line is cut off or changed"},
      {"without the size", {sha}, State::kUnreadable, "the --Size line is missing"},
      {"a size changed into no number", {"--Size 3O", sha}, State::kUnreadable, "the --Size line does not hold a number"},
      {"a digit of the digest changed into none", {size, "--SHA256 g" + std::string(kAbDigest.substr(1))},
       State::kUnreadable, "the --SHA256 line is cut off or changed"},
      {"a digest too long", {size, sha + "0"}, State::kUnreadable, "the --SHA256 line is cut off or changed"},
      {"a size too large", {"--Size 18446744073709551616", sha}, State::kUnreadable,
       "the --Size line is cut off or changed"},
      {"two sizes", {size, "--Size 4", sha}, State::kUnreadable, "two --Size lines that differ"},
      {"the same size twice", {size, size, sha}, State::kReadable, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // New for each row, since a DumpFacts gathers what its lines say and would carry one row's
    // facts into the next.
    DumpFacts facts;
    for (const std::string& line : row.lines) facts.take_line(line);
    EXPECT_EQ(facts.state(), row.state);
    EXPECT_EQ(facts.problem(), row.problem);
    // The values are asked for only where both facts were read. All such rows state size 3 and the
    // same digest, and the one in upper case must come back in lower case.
    if (row.state == State::kReadable) {
      EXPECT_EQ(facts.size(), 3u);
      EXPECT_EQ(digest_hex(facts.sha256()), kAbDigest);
    }
  }
}

// One dump as a reader read it.
struct Read {
  std::string name;
  std::string bytes;
  DumpReader::Phase phase;
  DumpFacts::State facts;
  // Counted from 1 at the start of the whole text, not from the end of the dump before.
  std::uint64_t begin_line;
};

// Every dump of `text`, read `piece_size` bytes at a time.
std::vector<Read> read_dumps(DumpReader& reader, std::string_view text, std::size_t piece_size, bool all = true) {
  std::vector<Read> dumps;
  // Room for what one call can decode from a piece of this size; each turn overwrites it, so its
  // bytes are appended to `bytes` at once.
  std::string out(DumpReader::max_decoded_size(piece_size), '\0');
  std::string bytes;
  std::size_t start = 0;
  std::string_view piece;
  for (;;) {
    // A new piece is cut only when the last one is used up and the reader holds nothing back. The
    // loop relies on read() taking what it has used off the front of `piece`, as it may stop at
    // the end of a dump with text left over.
    if (piece.empty() && !reader.holds_text() && start < text.size()) {
      piece = text.substr(start, piece_size);
      start += piece.size();
    }
    // finish() may be called only when all three sources are empty: the piece, the reader's own
    // store and the rest of the text. Earlier, it would end a dump whose remaining lines are still
    // to come.
    const bool at_end = piece.empty() && !reader.holds_text() && start >= text.size();
    const std::size_t count = at_end ? reader.finish(out.data()) : reader.read(piece, out.data());
    EXPECT_LE(count, out.size());
    bytes.append(out.data(), count);
    if (!reader.dump_ended()) continue;
    // Still seeking a Begin line at the end means that only other text was left, which is no dump
    // and gets no entry.
    if (reader.phase() != DumpReader::Phase::kSeekingBegin) {
      dumps.push_back({reader.name(), bytes, reader.phase(), reader.facts().state(), reader.begin_line()});
    }
    // The entry above is made before next_dump() moves the reader on, and the bytes are cleared so
    // that the next dump starts with none.
    bytes.clear();
    if (!all || !reader.next_dump()) break;
  }
  return dumps;
}

// Writes the digest as given, without computing it from `bytes`, so a test can state facts that do
// not fit the data.
std::string dump_with_facts(std::string_view name, std::string_view bytes, std::string_view digest) {
  return expected_dump_without_facts(name, bytes) + format_size_line(bytes.size()) + "\r\n--SHA256 " + std::string(digest) + "\r\n";
}

TEST(DumpReader, ReadsEveryDumpOfATextInTurn) {
  using Phase = DumpReader::Phase;
  using State = DumpFacts::State;
  const std::string ab = dump_with_facts("ab.bin", std::string("\x00\x1f\xff", 3), kAbDigest);
  const std::string big = expected_dump_without_facts("big.bin", std::string(100, 'x'));  // 7 data lines, no facts
  // Counted in lines: the greeting is 1, ab.bin takes 2 to 6 with its facts, an empty line and a
  // sentence are 7 and 8, big.bin takes 9 to 17, cut.bin 18 and 19, and c.bin begins at 20.
  const std::string text = "Hello,\r\n" + ab + "\r\nand the other one:\r\n" + big + "--Begin \"cut.bin\"\r\n4142\r\n" +
                           dump_with_facts("c.bin", "", kAbDigest) + "--Begin \"last.bin\"\r\n41";
  // A full data line with its CR LF has 34 characters, so 33, 34 and 35 make the pieces end just
  // before, at and just after line ends.
  for (const std::size_t piece : {1, 2, 5, 33, 34, 35, 4096}) {
    SCOPED_TRACE(piece);
    DumpReader reader;
    const std::vector<Read> dumps = read_dumps(reader, text, piece);
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(dumps[0].name, "ab.bin");
    EXPECT_EQ(dumps[0].bytes, std::string("\x00\x1f\xff", 3));
    EXPECT_EQ(dumps[0].facts, State::kReadable);
    EXPECT_EQ(dumps[0].begin_line, 2u);
    EXPECT_EQ(dumps[1].name, "big.bin");
    EXPECT_EQ(dumps[1].bytes, std::string(100, 'x'));
    EXPECT_EQ(dumps[1].phase, Phase::kComplete);
    EXPECT_EQ(dumps[1].facts, State::kAbsent);
    EXPECT_EQ(dumps[1].begin_line, 9u);
    EXPECT_EQ(dumps[2].name, "cut.bin");
    EXPECT_EQ(dumps[2].phase, Phase::kCutOff);
    // The Begin line that cut it off starts the next dump.
    EXPECT_EQ(dumps[3].name, "c.bin");
    EXPECT_EQ(dumps[3].bytes, "");
    // The digest is that of other bytes, yet the facts count as readable: the state says whether
    // they could be read, not whether they match.
    EXPECT_EQ(dumps[3].facts, State::kReadable);
    EXPECT_EQ(dumps[3].begin_line, 20u);
    EXPECT_EQ(dumps[4].name, "last.bin");
    // The text ends with neither an End line nor another Begin line, which sets this dump apart
    // from cut.bin.
    EXPECT_EQ(dumps[4].phase, Phase::kInData);
  }
}

// In the first row "thanks" closes the facts, so the digest after it is not taken and the size
// stands alone, which is unreadable. Lines that are empty or hold one blank do not close them.
TEST(DumpReader, FactsEndAtTheFirstOtherLineNotEmpty) {
  const std::string dump = expected_dump_without_facts("a", "A");
  const std::string sha = "--SHA256 " + std::string(kAbDigest) + "\r\n";
  const struct {
    const char* title;
    std::string text;
    DumpFacts::State facts;
  } rows[] = {
      {"a line between", dump + "--Size 1\r\nthanks\r\n" + sha, DumpFacts::State::kUnreadable},
      // Lines spaced apart on the way keep their facts.
      {"empty lines between", dump + "\r\n--Size 1\r\n \r\n\n" + sha, DumpFacts::State::kReadable},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    DumpReader reader;
    const std::vector<Read> dumps = read_dumps(reader, row.text, 7, false);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].facts, row.facts);
  }
}

// Damages one dump in several ways and expects a reader told of the fitting repairs to give back
// its name and bytes, while a reader without them must not.
TEST(DumpReader, RepairsUndoTheDamageTheyAreFor) {
  const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz!";  // 37 bytes: a short last line
  const std::string clean = expected_dump_without_facts("r.bin", bytes);
  // `clean` with each line changed by `change`.
  const auto changed = [&](auto change) {
    // Hands each line to `change` without its CR LF and puts that back after it; the marker lines
    // are changed too, unless `change` leaves them alone.
    std::string text;
    std::size_t start = 0;
    for (std::size_t end; (end = clean.find("\r\n", start)) != std::string::npos; start = end + 2) {
      text += change(clean.substr(start, end - start)) + "\r\n";
    }
    return text;
  };
  const std::string data_1 = clean.substr(clean.find('\n') + 1, 32);
  // 35 past the line feed of the Begin line: 1 to reach the first data line, then its 32 digits
  // and CR LF.
  const std::string data_2 = clean.substr(clean.find('\n') + 35, 32);
  const struct {
    const char* what;
    // Bits that may be combined with |, as the last row does with all four.
    unsigned repairs;
    std::string text;
  } rows[] = {
      {"blanks padding the lines", kBlanksDropped, changed([](std::string line) { return " " + line + " \t"; })},
      {"a joined line of 64 digits", kJoinedLinesSplit, [&] {
         std::string text = clean;
         // Takes out the CR LF after the first 32 digits, so two full lines become one of 64.
         text.erase(text.find(data_1) + 32, 2);
         return text;
       }()},
      {"the End line joined to the last data line", kJoinedLinesSplit, [&] {
         std::string text = clean;
         text.erase(text.find("--End") - 2, 2);
         return text;
       }()},
      // Quoting that the Begin line shows is taken off as the text is read.
      {"quoting on the data lines only", kQuotingDropped, changed([](std::string line) {
         return line.starts_with("--") ? line : "> " + line;
       })},
      {"quoting other than the Begin line's", kQuotingDropped, changed([](std::string line) {
         return (line.starts_with("--B") ? "> " : ">> ") + line;
       })},
      {"the ^M of a screen copy", kShownCrDropped, changed([](std::string line) { return line + "^M"; })},
      {"all of them", kBlanksDropped | kJoinedLinesSplit | kQuotingDropped | kShownCrDropped, [&] {
         std::string text = changed([](std::string line) { return "> " + line + " ^M"; });
         // The second line of 32 digits and the last one of 10 become one line of 42, so the joint
         // must be found after the quoting, the blanks and the ^M are gone.
         text.erase(text.find(data_2) + 32, 7);  // " ^M\r\n> "
         return text;
       }()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Guards the row itself: damage that changed nothing would prove nothing about its repair.
    ASSERT_NE(row.text, clean);
    const std::string text = "a line before\r\n" + row.text + "after\r\n" + clean;
    for (const std::size_t piece : {1, 3, 40, 4096}) {
      SCOPED_TRACE(piece);
      // The 2 is the number of the line on which the damaged dump's Begin line stands, after the
      // one line put before it.
      DumpReader reader(row.repairs, 2);
      const std::vector<Read> dumps = read_dumps(reader, text, piece, false);
      ASSERT_EQ(dumps.size(), 1u);
      EXPECT_EQ(dumps[0].name, "r.bin");
      EXPECT_EQ(dumps[0].bytes, bytes);
      EXPECT_EQ(dumps[0].phase, DumpReader::Phase::kComplete);
    }
    // Read as it is, the text gives other bytes.
    DumpReader as_read;
    // Reads the damaged dump alone, because the clean copy that follows it in `text` could
    // otherwise be the one found.
    const std::vector<Read> dumps = read_dumps(as_read, row.text, 4096, false);
    EXPECT_TRUE(dumps.empty() || dumps[0].bytes != bytes || dumps[0].phase != DumpReader::Phase::kComplete);
  }
}

}  // namespace
}  // namespace hexnote

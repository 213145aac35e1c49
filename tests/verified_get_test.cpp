// Get mode with the facts put mode writes after the End line: a file is
// written only when its bytes match them, as read or as a reading that
// undoes damage gives them; every dump of a text stands on its own.
#include <filesystem>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// The helpers make damaged pastes out of a sound dump, so that each test states only the damage.
class VerifiedGet : public EndToEnd {
 protected:
  // `text` with the first `from` replaced by `to`.
  static std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    // A passage that is not there must fail the test, or an undamaged text would pass for a
    // damaged one. ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    // replace would throw on npos, so the text then stays as it is.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  // `text` with each of its lines (without CR LF) changed by `change`.
  template <class Change>
  static std::string each_line(std::string_view text, Change change) {
    std::string changed;
    std::size_t start = 0;
    // Whatever follows the last CR LF is dropped, so a text has to end in one to be kept whole.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      // The change may bring a line break of its own: a line that returns with CR LF added is
      // followed by an empty line.
      changed += change(std::string(text.substr(start, end - start))) + "\r\n";
    }
    return changed;
  }
};

TEST_F(VerifiedGet, WritesOnlyWhatMatchesItsFacts) {
  const std::string bytes = random_bytes(1000, 22);  // 62 full data lines and one of 8 bytes
  const std::string dump = expected_dump("x.bin", bytes);
  const std::string last_line = dump.substr(dump.find("\r\n--End") - 16, 16);
  // A data line whose digits read as others, but look as written.
  const std::string line_5 = dump.substr(dump.find("\r\n") + 2 + 3 * 34, 32);
  std::string changed_line_5 = line_5;
  // Either way the result is another valid digit, so the size still matches and only the checksum
  // can tell.
  changed_line_5[7] = changed_line_5[7] == 'B' ? '8' : 'B';
  const std::string changed_digit = replaced(dump, line_5, changed_line_5);
  // The label's 8 characters, a blank and the 64 digits of a SHA-256 make 73; the line break is
  // left out.
  const std::string sha_line = dump.substr(dump.find("--SHA256"), 73);
  const struct {
    const char* what;
    std::string text;
    // 0 is a silent success, 1 means the file was left alone, and 2 that it was written with a
    // warning.
    int status;
    std::string message;  // the one line on stderr; empty for none
    bool written;
  } rows[] = {
      {"without facts", expected_dump_without_facts("x.bin", bytes), 0, "", true},
      {"facts that match", dump, 0, "", true},
      // The damage check would warn of the padding; the checksum proves
      // it did no harm.
      {"facts that match a padded text", replaced(dump, line_5 + "\r\n", line_5 + " \r\n"), 0, "", true},
      {"one changed digit", changed_digit, 1,
       "hexnote: x.bin: the text changed on its way (its bytes do not match its --SHA256 line); nothing was written: "
       "copy the text again",
       false},
      // Mail and chat programs may space the lines apart.
      {"one changed digit, the lines spaced apart", each_line(changed_digit, [](std::string line) { return line + "\r\n"; }), 1,
       "hexnote: x.bin: the text changed on its way (its bytes do not match its --SHA256 line); nothing was written: "
       "copy the text again",
       false},
      {"a data line lost", replaced(dump, line_5 + "\r\n", ""), 1,
       "hexnote: x.bin: the text changed on its way (984 bytes, not the 1000 its --Size line says); nothing was "
       "written: copy the text again",
       false},
      {"a damaged line that no repair undoes", replaced(dump, last_line + "\r\n", last_line + "x\r\n"), 1,
       "hexnote: x.bin: the text changed on its way (1001 bytes, not the 1000 its --Size line says; the first "
       "damaged line is line 64: the character \"x\" after the digits); nothing was written: copy the text again",
       false},
      {"facts cut off", dump.substr(0, dump.size() - 30), 2,
       "hexnote: x.bin: rebuilt, but it could not be verified (the --SHA256 line is cut off or changed); compare the "
       "file with its source",
       true},
      {"facts cut off before the checksum", dump.substr(0, dump.find("--SHA256")), 2,
       "hexnote: x.bin: rebuilt, but it could not be verified (no --SHA256 line follows the --Size line); compare the "
       "file with its source",
       true},
      {"facts that are cut off, on a damaged text", replaced(dump.substr(0, dump.size() - 30), line_5, line_5 + " "),
       2,
       "hexnote: x.bin: rebuilt, but it could not be verified (the --SHA256 line is cut off or changed), and the text "
       "was damaged (line 5: a blank after the digits); compare the file with its source",
       true},
      {"facts a later version adds", replaced(dump, sha_line, "--Colour blue\r\n" + sha_line + "\r\n--Shape round"), 0,
       "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Put back for each row, so that a refused write shows as the old content and not as an
    // earlier row's bytes.
    write("x.bin", "old content");
    paste(row.text);
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.out, "");
    // All of stderr is compared, so a second message fails the row as well.
    EXPECT_EQ(error_lines(outcome), row.message.empty() ? std::vector<std::string>{} : std::vector{row.message});
    EXPECT_EQ(read("x.bin"), row.written ? bytes : "old content");
    // Nothing else may stay behind in the folder, whether the file was written or refused.
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
  // Nothing is created either.
  fs::remove(work_ / "x.bin");
  paste(changed_digit);
  // With the old file gone, a refusal must not leave an empty or partial one.
  expect_failure(run({}), "the text changed on its way");
  EXPECT_TRUE(listing().empty());
}

TEST_F(VerifiedGet, RepairsWhatTheTextSufferedOnItsWay) {
  const std::string bytes = random_bytes(100, 23);  // 6 full data lines and one of 4 bytes
  const std::string dump = expected_dump("r.bin", bytes);
  const std::string line_2 = dump.substr(dump.find("\r\n") + 2, 32);
  // 36 is the line break after the Begin line plus one whole data line with its own: 2 + 34.
  const std::string line_3 = dump.substr(dump.find("\r\n") + 36, 32);
  // The last 4 bytes are 8 digits.
  const std::string last_line = dump.substr(dump.find("\r\n--End") - 8, 8);
  const struct {
    const char* what;
    std::string text;
  } rows[] = {
      {"blanks padding the data lines", each_line(dump, [](std::string line) {
         // Lines that start with "--" are left alone, so the damage is on the data lines only.
         return line.starts_with("--") ? line : "  " + line + " ";
       })},
      {"blanks after the last data line", replaced(dump, last_line + "\r\n", last_line + " \r\n")},
      {"two data lines joined", replaced(dump, line_2 + "\r\n" + line_3, line_2 + line_3)},
      {"a lost line break before the End line", replaced(dump, last_line + "\r\n--End", last_line + "--End")},
      {"quoting only on the data lines", each_line(dump, [](std::string line) {
         return line.starts_with("--") ? line : "| " + line;
       })},
      {"the ^M of a screen copy", each_line(dump, [](std::string line) { return line + "^M"; })},
      {"several at once", replaced(each_line(dump, [](std::string line) {
                                     return line.starts_with("--") ? line + "^M" : "> " + line + " ^M";
                                   }),
                                   line_2 + " ^M\r\n> " + line_3, line_2 + line_3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write("r.bin", "old content");
    // The dump stands in the middle of a message, so the text around it must not be taken for data
    // or facts.
    paste("Here it is:\r\n\r\n" + row.text + "\r\nRegards\r\n");
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The repair is not mentioned: bytes that match the facts need no warning.
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read("r.bin"), bytes);
    EXPECT_EQ(listing(), std::set<std::string>{"r.bin"});
  }
}

TEST_F(VerifiedGet, EveryDumpOfATextStandsOnItsOwn) {
  const std::string a = random_bytes(300, 24);
  const std::string c = random_bytes(40, 25);
  // "bee" is 62 65 65; the last digit changed makes it 62 65 66, still 3 bytes, so the size
  // matches and the checksum does not.
  const std::string broken = replaced(expected_dump("b.bin", "bee"), "626565", "626566");
  write("b.bin", "b stays");
  paste("Two files and a broken one:\r\n" + expected_dump("a.bin", a) + broken + "\r\n" +
        expected_dump_without_facts("c.bin", c) + "--Begin \"d.bin\"\r\n4142\r\n");
  const Outcome outcome = run({});
  // One dump that fails decides the status, though two others are written.
  EXPECT_EQ(outcome.status, 1);
  // The messages come in the order of the dumps.
  EXPECT_EQ(error_lines(outcome),
            (std::vector<std::string>{"hexnote: b.bin: the text changed on its way (its bytes do not match its "
                                      "--SHA256 line); nothing was written: copy the text again",
                                      "hexnote: d.bin: the dump is cut off: no --End line follows its --Begin line"}));
  EXPECT_EQ(read("a.bin"), a);
  EXPECT_EQ(read("b.bin"), "b stays");
  EXPECT_EQ(read("c.bin"), c);
  // No d.bin: the data before the cut is not written as a partial file.
  EXPECT_EQ(listing(), (std::set<std::string>{"a.bin", "b.bin", "c.bin"}));

  // Two files, both whole: silent; a warning for one is the run's status.
  fs::remove(work_ / "a.bin");
  fs::remove(work_ / "c.bin");
  const std::string c_dump = expected_dump_without_facts("c.bin", c);
  // The first data line of c.bin. The 23 lines before its dump are a.bin's Begin line, 19 data
  // lines for 300 bytes (18 full ones and one of 12), and the End, Size and SHA256 lines.
  const std::string c_line = c_dump.substr(c_dump.find("\r\n") + 2, 32);
  // Line 25: after the 23 lines of a.bin's dump and c.bin's Begin line.
  paste(expected_dump("a.bin", a) + replaced(c_dump, c_line, c_line + " ") + expected_dump("b.bin", "bee"));
  // c.bin has no facts to prove the blank harmless, so the damage is reported, while the two
  // verified files stay silent.
  expect_warning(run({}), "hexnote: c.bin: rebuilt, but the text was damaged (line 25: a blank after the digits); "
                          "compare the file with its source");
  EXPECT_EQ(read("a.bin"), a);
  EXPECT_EQ(read("b.bin"), "bee");
  EXPECT_EQ(read("c.bin"), c);
  EXPECT_EQ(listing(), (std::set<std::string>{"a.bin", "b.bin", "c.bin"}));
}

}  // namespace
}  // namespace hexnote::testing

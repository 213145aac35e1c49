// Get mode as a user meets it: a dump text pasted into the editor, the file
// rebuilt from it.
#include <filesystem>

#include "end_to_end.h"
#include "utf16_bytes.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// A test leaves its text for the editor with paste() or paste_later(), runs hexnote, and then
// looks at the exit status, the messages and the work folder. No arguments at all, or a single
// empty one, select get mode.
class GetMode : public EndToEnd {
 protected:
  // Checks a run that rebuilt its file and left only `expected` behind.
  void expect_rebuilt(const Outcome& outcome, const std::set<std::string>& expected) {
    // The error text is printed with a wrong status, as it tells why the run failed.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    // One call, so the editor is opened once in a run. The listing below then shows that the
    // exchange file is gone again, as `expected` does not name it.
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jgethexdump.txt"});
    EXPECT_EQ(listing(), expected);
  }
};

// A data line holds 16 bytes, so the sizes stand around its edges: 0 gives no data line, 15 a
// short one, 16 exactly one, 17 one and a byte, 33 two and a byte. The last, 1 << 20, is 65536
// full lines.
TEST_F(GetMode, RoundTripThroughPutModeGivesTheIdenticalFile) {
  for (const std::size_t size : {0, 1, 15, 16, 17, 33, 1 << 20}) {
    SCOPED_TRACE(size);
    const std::string bytes = random_bytes(size, static_cast<unsigned>(size));
    write("file.bin", bytes);
    ASSERT_EQ(run({"file.bin"}).status, 0);
    const std::string text = seen();
    // With the original still there, a get run that wrote nothing would pass the comparison below.
    fs::remove(work_ / "file.bin");
    paste(text);
    expect_rebuilt(run({}), {"file.bin"});
    EXPECT_EQ(read("file.bin"), bytes);
    // The next size begins with a put run, whose editor must not find this size's text still
    // waiting to be pasted.
    fs::remove(state_ / "paste");
  }
}

TEST_F(GetMode, ASingleEmptyArgumentIsGetMode) {
  paste(expected_dump("x.bin", "abc"));
  expect_rebuilt(run({""}), {"x.bin"});
  EXPECT_EQ(read("x.bin"), "abc");
}

TEST_F(GetMode, ReplacesALongerFileWhole) {
  // 1000 bytes give way to 3: written over from the start without being cut, the file would keep
  // 997 old ones.
  write("x.bin", std::string(1000, 'o'));
  paste(expected_dump("x.bin", "new"));
  expect_rebuilt(run({}), {"x.bin"});
  EXPECT_EQ(read("x.bin"), "new");
}

// None of this counts as damage, so expect_rebuilt wants no message. Text around the dump is
// passed over, empty lines are skipped, digits may be in lower case, and a line may end in LF, CR
// LF or CR CR LF, the last one in nothing. Ctrl-Z ends the text: the Begin line behind it must not
// start a second dump, which would have no end.
TEST_F(GetMode, ReadsTextAsEditorsAndMailLeaveIt) {
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"mail around the dump", "From: me\r\n\r\n--Begin \"x.bin\"\r\n4142\r\n--End \"x.bin\"\r\n-- \r\nme\r\n", "AB"},
      {"empty lines and lower case", "--Begin \"x.bin\"\n\n" + std::string(32, 'a') + "\n\nff0a\n\n--End \"x.bin\"\n",
       std::string(16, '\xaa') + "\xff\x0a"},
      {"LF only, no last line end", "--Begin \"x.bin\"\n41\n--End \"x.bin\"", "A"},
      {"CR CR LF", "--Begin \"x.bin\"\r\r\n4142\r\r\n--End \"x.bin\"\r\r\n", "AB"},
      {"Ctrl-Z after the dump", "--Begin \"x.bin\"\r\n41\r\n--End \"x.bin\"\r\n\x1a--Begin \"y\"", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    paste(c.text);
    expect_rebuilt(run({}), {"x.bin"});
    EXPECT_EQ(read("x.bin"), c.bytes);
    // The next case has to create the file itself and not find this one's.
    fs::remove(work_ / "x.bin");
  }
}

// The bytes 0 to 39 of a file, their data lines as written, and the lines
// around them.
const std::string kBytes = [] {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += static_cast<char>(i);
  return bytes;
}();
const std::string kLine2 = "000102030405060708090A0B0C0D0E0F";
const std::string kLine3 = "101112131415161718191A1B1C1D1E1F";
const std::string kLine4 = "2021222324252627";
const std::string kBegin = "--Begin \"x.bin\"\r\n";
const std::string kEnd = "--End \"x.bin\"\r\n";

// Takes numbers, since a string made from a plain literal would end at its first zero byte.
std::string bytes_of(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// The expected bytes follow from reading a line in pairs of characters, 32 characters at most. A
// pair that is not two digits, or a single character left over, gives one zero byte. So "> "
// before 32 digits gives a zero and the first 15 bytes, the 16th falling past the limit; 31 digits
// give 15 bytes and a zero; of two joined lines the second is dropped. The file is written all the
// same, and one warning names the first damaged line and counts the others.
TEST_F(GetMode, DamagedTextIsRebuiltAsReadAndReported) {
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
    const char* damage;
  } cases[] = {
      {"a blank after the last data line", kBegin + kLine2 + "\r\n" + kLine3 + "\r\n" + kLine4 + " \r\n" + kEnd,
       kBytes + bytes_of({0}), "line 6: a blank after the digits"},
      {"two lines joined", kBegin + kLine2 + kLine3 + "\r\n" + kLine4 + "\r\n" + kEnd,
       kBytes.substr(0, 16) + kBytes.substr(32), "line 4: more than 32 digits"},
      {"a lost character", kBegin + kLine2.substr(0, 31) + "\r\n" + kLine3 + "\r\n" + kLine4 + "\r\n" + kEnd,
       kBytes.substr(0, 15) + bytes_of({0}) + kBytes.substr(16), "line 4: an odd number of digits (31)"},
      {"quoted data lines", kBegin + "> " + kLine2 + "\r\n> " + kLine3 + "\r\n> " + kLine4 + "\r\n" + kEnd,
       bytes_of({0}) + kBytes.substr(0, 15) + bytes_of({0}) + kBytes.substr(16, 15) + bytes_of({0}) + kBytes.substr(32),
       "line 4: the character \">\" before the digits; 2 more lines"},
      {"indented data lines", kBegin + "  " + kLine2 + "\r\n  " + kLine3 + "\r\n  " + kLine4 + "\r\n" + kEnd,
       bytes_of({0}) + kBytes.substr(0, 15) + bytes_of({0}) + kBytes.substr(16, 15) + bytes_of({0}) + kBytes.substr(32),
       "line 4: a blank before the digits; 2 more lines"},
      {"a soft line break", kBegin + kLine2 + "\r\n" + kLine3.substr(0, 20) + "=\r\n" + kLine3.substr(20) + "\r\n" + kLine4 + "\r\n" + kEnd,
       kBytes.substr(0, 26) + bytes_of({0}) + kBytes.substr(26), "line 5: the character \"=\" after the digits; 1 more line"},
      {"a line of 40 digits", kBegin + std::string(40, 'A') + "\r\n" + kEnd, std::string(16, '\xaa'), "line 4: more than 32 digits"},
      {"an End line that names another file", kBegin + kLine4 + "\r\n--End \"y.bin\"\r\n", kBytes.substr(32),
       "line 5: an End line that names another file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two lines of mail before the dump count, too.
    paste("Hello,\r\n\r\n" + c.text);
    expect_warning(run({}), std::string("hexnote: x.bin: rebuilt, but the text was damaged (") + c.damage +
                                "); compare the file with its source");
    EXPECT_EQ(read("x.bin"), c.bytes);
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(GetMode, DamagedBeginLineGivesTheNameAsRead) {
  // As a console window pads every line to its width.
  const auto padded = [](std::string line) { return line + std::string(80 - line.size(), ' ') + "\r\n"; };
  const std::string console_copy = padded("--Begin \"ab.bin\"") + padded("001FFF") + padded("--End \"ab.bin\"");
  // The Begin line has 16 characters, so 64 blanks pad it to 80. The name is what follows the
  // opening quotation mark, less the last character of the line, where the closing mark belongs:
  // ab.bin, a quotation mark and 63 blanks.
  const std::string name_read = "ab.bin\"" + std::string(63, ' ');
  const std::string trailing_blank = "--Begin \"ab.bin\" \r\n001FFF\r\n--End \"ab.bin\"\r\n";
  if (on_windows()) {
    // A name with a quotation mark cannot be a file name there.
    for (const std::string& text : {console_copy, trailing_blank}) {
      paste(text);
      expect_failure(run({}), "; the --Begin line was damaged: a blank after the name");
      EXPECT_TRUE(listing().empty());
    }
  } else {
    paste(console_copy);
    // The blanks the name ends in show between its quotation marks.
    expect_warning(run({}), "hexnote: \"" + name_read +
                                "\": rebuilt, but the text was damaged (line 1: a blank after the name; 2 more lines); "
                                "compare the file with its source");
    // Six digits give three bytes. Of the 32 characters that count in the line, the other 26 are
    // blanks, which make 13 pairs and so 13 zero bytes.
    EXPECT_EQ(read(name_read), bytes_of({0, 0x1f, 0xff}) + std::string(13, '\0'));
    fs::remove(work_ / name_read);

    // Here the last character is the one blank, so the name keeps just its quotation mark. The
    // data line is whole; the one more damaged line is the End line, which names ab.bin without
    // that mark.
    paste(trailing_blank);
    expect_warning(run({}), "hexnote: ab.bin\": rebuilt, but the text was damaged (line 1: a blank after the name; "
                            "1 more line); compare the file with its source");
    EXPECT_EQ(read("ab.bin\""), bytes_of({0, 0x1f, 0xff}));
    EXPECT_EQ(listing(), std::set<std::string>{"ab.bin\""});
    fs::remove(work_ / "ab.bin\"");
  }

  // Wrapped by mail: the name ends where the line was broken.
  paste("--Begin \"report-with=\r\n-a-long-name.pdf\"\r\n" + kLine4 + "\r\n--End \"report-with-a-long-name.pdf\"\r\n");
  expect_warning(run({}),
                 "hexnote: report-with: rebuilt, but the text was damaged (line 1: a Begin line without the quotation "
                 "mark after the name; 2 more lines); compare the file with its source");
  // The rest of the name is read as a data line: the pairs -a, -l, on, g-, na, me and .p give
  // seven zeros, df gives 0xDF, and the quotation mark left over gives another zero. The End line
  // counts as damaged too, since it has the unbroken name.
  EXPECT_EQ(read("report-with"), std::string(7, '\0') + bytes_of({0xdf, 0}) + kBytes.substr(32));
}

// Tests compare this as a whole line, so a change to the wording of the prompt has to be made
// here, too.
const char kWaitingLine[] =
    "hexnote: jgethexdump.txt is still empty: paste the dump into it, save it, then press Enter here "
    "(Ctrl+C gives up)";


TEST_F(GetMode, NothingPastedFailsAndWritesNothing) {
  // Closed input can give no Enter, so the prompt must not appear before the error.
  const Outcome closed = run({}, {.input_closed = true});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(error_lines(closed),
            std::vector<std::string>{"hexnote: jgethexdump.txt: nothing had been saved when the editor returned"});
  EXPECT_TRUE(listing().empty());

  // Input that is at its end already gives no Enter, and is not asked for
  // one: the run says one line, as every failed run does.
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome),
            std::vector<std::string>{"hexnote: jgethexdump.txt: nothing had been saved when the editor returned"});
  EXPECT_TRUE(listing().empty());
}

TEST_F(GetMode, TextWithoutADumpFails) {
  // The marker is matched by case: "--begin" starts no dump, and the data and the End line after
  // it do not make up for that.
  paste("just some text\r\n--begin \"x.bin\"\r\n41\r\n--End \"x.bin\"\r\n");
  expect_failure(run({}), "no --Begin line");
  EXPECT_TRUE(listing().empty());
}

TEST_F(GetMode, CutOffDumpLeavesTheOldFileAlone) {
  // 1000 bytes need 63 data lines, over 2000 characters, so neither 300 characters nor half of the
  // text reaches the End line.
  const std::string whole = expected_dump("x.bin", random_bytes(1000, 3));
  const struct {
    const char* what;
    std::string text;
    std::set<std::string> left;
  } cases[] = {
      {"cut in the data", whole.substr(0, whole.size() / 2), {"x.bin"}},
      {"End line only before the Begin line", "--End \"x.bin\"\r\n" + whole.substr(0, 300), {"x.bin"}},
      // The dump pasted after it stands on its own.
      {"another dump pasted into it", whole.substr(0, 300) + "\r\n" + expected_dump("y.bin", "B"), {"x.bin", "y.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("x.bin", "old content");
    paste(c.text);
    // An End line ahead of the Begin line closes nothing. The last case fails as well, although
    // y.bin is rebuilt: one dump cut off is enough to fail the run.
    expect_failure(run({}), "cut off");
    EXPECT_EQ(read("x.bin"), "old content");
    EXPECT_EQ(listing(), c.left);
  }
}

TEST_F(GetMode, RefusesNamesOutsideTheCurrentDirectory) {
  // The folder exists, so that paths leading through it are refused for where they end and not
  // because a folder is missing. Names with backslashes are refused on POSIX as well, where a
  // backslash is an ordinary character.
  make_folder("sub");
  std::vector<std::string> names = {
      "",       "../x.bin", "sub/../../x.bin",  "..\\x.bin",          "sub\\..\\..\\x.bin", "..",
      "/tmp/x", "\\x.bin",  "//server/share/x", "\\\\server\\share\\x",
  };
  // A POSIX name may hold a colon; on Windows it names a drive or a stream.
  if (on_windows()) names.insert(names.end(), {"C:x.bin", "C:\\x.bin", "Z:/tmp/x", "x.bin:stream"});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    paste(expected_dump(name, "evil"));
    expect_failure(run({}), "refused");
    EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
  }
  // The zero byte is added as a string of its own, since a literal would end at it.
  paste("--Begin \"x" + std::string(1, '\0') + "y\"\r\n41\r\n--End \"\"\r\n");
  expect_failure(run({}), "refused");
  EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
}

TEST_F(GetMode, RefusesTheExchangeFileAsTarget) {
  // Windows ignores case in file names, so there the upper-case spelling is the same file. With
  // "./" in front the name still leads to the file the dump is read from.
  const std::vector<std::string> spellings =
      on_windows() ? std::vector<std::string>{"jgethexdump.txt", "JGETHEXDUMP.TXT", "./jgethexdump.txt"}
                   : std::vector<std::string>{"jgethexdump.txt", "./jgethexdump.txt"};
  for (const std::string& name : spellings) {
    SCOPED_TRACE(name);
    paste(expected_dump(name, "text"));
    expect_failure(run({}), "exchange file");
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(GetMode, RebuildsIntoAnExistingSubfolderOnly) {
  make_folder("sub");
  paste(expected_dump("sub/x.bin", "deep"));
  expect_rebuilt(run({}), {"sub/", "sub/x.bin"});
  EXPECT_EQ(read("sub/x.bin"), "deep");

  // Folders are not created on the way: the error names the missing folder, and the listing shows
  // that it was not made.
  paste(expected_dump("nosub/x.bin", "deep"));
  expect_failure(run({}), "nosub: No such file or directory (cannot create a file in this folder)");
  EXPECT_EQ(listing(), (std::set<std::string>{"sub/", "sub/x.bin"}));
}

TEST_F(GetMode, DirectoryTargetIsLeftAlone) {
  // The listing shows a folder with a "/" at its end, so the check below also proves that x.bin is
  // still a folder.
  make_folder("x.bin");
  paste(expected_dump("x.bin", "data"));
  expect_failure(run({}), "x.bin");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin/"});
}

TEST_F(GetMode, ReadOnlyTargetIsLeftAlone) {
  write("x.bin", "old content");
  // Just the file's own mode is changed. The run goes as another user, because the superuser may
  // write whatever the mode says. On POSIX, moving a new file over this one would need no write
  // permission on it, so the refusal has to come from hexnote's own check.
  fs::permissions(work_ / "x.bin", fs::perms::owner_read | fs::perms::others_read);
  paste(expected_dump("x.bin", "new"));
  expect_failure(run({}, {.as_other_user = true}), "x.bin");
  EXPECT_EQ(read("x.bin"), "old content");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

// `text` in UTF-16 bytes, with `name` for each "@" in it.
std::string utf16_text(std::string_view text, std::u16string_view name, bool little_endian) {
  std::u16string units;
  for (const char c : text) {
    // The name comes as ready UTF-16 units, because its UTF-8 bytes widened one by one would be
    // other characters: U+041F is two bytes in UTF-8 but one unit here.
    if (c == '@') {
      units += name;
    } else {
      // By way of unsigned char, since a signed char such as 0xE9 would widen to 0xFFE9.
      units += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
  }
  return utf16_bytes(units, little_endian);
}

TEST_F(GetMode, RebuildsFromEveryEncodingNotepadSaves) {
  const std::string bytes = random_bytes(100, 9);
  const struct {
    std::string name;
    std::u16string name16;
  } names[] = {{"x.bin", u"x.bin"}, {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.bin", u"\u041f\u0440\u0438\u0432\u0435\u0442.bin"}};
  for (const auto& name : names) {
    const std::string dump = expected_dump(name.name, bytes);
    // The "@" keeps the place of the name in the Begin and End lines until utf16_text puts it in.
    const std::string dump16 = expected_dump("@", bytes);
    // Without a byte-order mark, UTF-16 shows in the zero byte of each ASCII character, the second
    // of its two in LE and the first in BE. The Cyrillic letters have no such zero and must not
    // hide the others.
    const struct {
      const char* encoding;
      std::string text;
    } texts[] = {
        {"ANSI or UTF-8", dump},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + dump},
        {"UTF-16 LE", "\xFF\xFE" + utf16_text(dump16, name.name16, true)},
        {"UTF-16 BE", "\xFE\xFF" + utf16_text(dump16, name.name16, false)},
        {"UTF-16 LE without a byte-order mark", utf16_text(dump16, name.name16, true)},
        {"UTF-16 BE without a byte-order mark", utf16_text(dump16, name.name16, false)},
    };
    for (const auto& text : texts) {
      SCOPED_TRACE(std::string(text.encoding) + " of " + name.name);
      paste(text.text);
      expect_rebuilt(run({}), {name.name});
      EXPECT_EQ(read(name.name), bytes);
      // The name is held in UTF-8, which a path made from a plain string would not assume on
      // Windows.
      fs::remove(work_ / fs::u8path(name.name));
    }
  }
}

TEST_F(GetMode, ANameThatIsNotUtf8IsReadInWindows1252AndSaidSo) {
  // As an editor set to Latin-1 or Windows' ANSI code page saves the name.
  const std::string accented = "r\u00e9sum\u00e9.bin";
  // The byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so the
  // second case tells the two apart.
  const struct {
    std::string name;
    std::string file;
    const char* bytes;  // as the warning shows them
  } cases[] = {
      {"r\xe9sum\xe9.bin", accented, "r\\xE9sum\\xE9.bin"},
      {"\x80 f\xfcr \xc4pfel.txt", "\u20ac f\u00fcr \u00c4pfel.txt", "\\x80 f\\xFCr \\xC4pfel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The old file has to be the one replaced: a name decoded in another way would leave it as it
    // was and add a second file to the listing.
    write(c.file, "old");
    paste(expected_dump(c.name, "new"));
    const Outcome outcome = run({});
    // The Windows build reads the ANSI code page as a matter of course.
    if (on_windows()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    } else {
      expect_warning(outcome, "hexnote: " + c.file + ": rebuilt, but the name in the text was not UTF-8: it was read as "
                                  "Windows-1252 (the bytes " + c.bytes + ")");
    }
    EXPECT_EQ(read(c.file), "new");
    EXPECT_EQ(listing(), std::set<std::string>{c.file});
    fs::remove(work_ / c.file);
  }
  if (on_windows()) return;
  // Where names are not UTF-8 the bytes are the name.
  paste(expected_dump("r\xe9sum\xe9.bin", "new"));
  const Outcome outcome = run({}, {.posix_locale = "C"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(listing(), std::set<std::string>{"r\xe9sum\xe9.bin"});
}

TEST_F(GetMode, TextNotValidInItsEncodingIsDamageOrNamedInTheError) {
  std::string text = "\xFF\xFE" + utf16_text(expected_dump_without_facts("x.bin", "AB"), u"", true);
  // A lone high surrogate after the data line's digits.
  const std::size_t data_end = text.find(std::string("4\0" "2\0\r\0", 6)) + 4;
  // These two bytes are the unit 0xD83D in LE order. A low surrogate would have to follow it, but
  // the CR does.
  text.insert(data_end, "\x3D\xD8");
  paste(text);
  expect_warning(run({}), "hexnote: x.bin: rebuilt, but the text was damaged (line 2: an unpaired UTF-16 surrogate); "
                          "compare the file with its source");
  // The surrogate reads as U+FFFD, three bytes that are no digits.
  EXPECT_EQ(read("x.bin"), std::string("AB\0\0", 4));
  fs::remove(work_ / "x.bin");

  paste("\xFF\xFE" + utf16_text("no dump here\r\n", u"", true) + "x");
  expect_failure(run({}), "jgethexdump.txt: no --Begin line found; the text was read as UTF-16 LE, and is not valid in "
                          "it (line 2: an odd byte at the end of UTF-16 text)");
  EXPECT_TRUE(listing().empty());
}

TEST_F(GetMode, ExchangeFileThatCannotBeEmptiedStartsNoEditor) {
  // A folder in the exchange file's place cannot be emptied, and the run has to stop before the
  // editor opens.
  make_folder("jgethexdump.txt");
  expect_failure(run({}), "jgethexdump.txt");
  EXPECT_TRUE(editor_calls().empty());
  EXPECT_EQ(listing(), std::set<std::string>{"jgethexdump.txt/"});
}

TEST_F(GetMode, FailedWriteLeavesTheOldFileAndNoTemporary) {
  if (on_windows()) GTEST_SKIP() << "file size limits are POSIX";
  write("x.bin", "old content");
  paste(expected_dump("x.bin", random_bytes(64 * 1024, 4)));
  // 65536 bytes against a limit of 8192 make the write fail partway. Had it gone straight into
  // x.bin, the old content would be lost by then.
  expect_failure(run({}, {.file_size_limit = 8192}), "x.bin: File too large");
  EXPECT_EQ(read("x.bin"), "old content");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(GetMode, FolderThatCannotBeWrittenIsNamed) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  make_folder("sub");
  // r-x for everyone: the owner may not write there either.
  fs::permissions(work_ / "sub", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  paste(expected_dump("sub/x.bin", "data"));
  // The message names the folder and not x.bin, as it is the folder that lacks the permission.
  expect_failure(run({}, {.as_other_user = true}), "hexnote: sub: Permission denied (cannot create a file in this folder)");
  EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
}

TEST_F(GetMode, EditorThatReturnsBeforeTheSaveIsWaitedForAtTheConsole) {
  write("x.bin", "old content");
  paste_later(expected_dump("x.bin", "saved late"));
  // Enter is sent once the late save is done, so the text is there when hexnote looks again.
  const Outcome outcome = run({}, {.input = "\n", .input_after_late_paste = true});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(error_lines(outcome), std::vector<std::string>{kWaitingLine});
  EXPECT_EQ(read("x.bin"), "saved late");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(GetMode, EditorThatReturnsBeforeTheSaveWithoutEnterChangesNothing) {
  const struct {
    const char* what;
    RunOptions options;
    // With closed input no prompt is shown, so one line is expected; with Enter pressed too early,
    // the prompt comes first and the error after it.
    std::vector<std::string> lines;
  } cases[] = {
      {"closed input", {.input_closed = true},
       {"hexnote: jgethexdump.txt: nothing had been saved when the editor returned"}},
      {"Enter before the save", {.input = "\n"},
       {kWaitingLine, "hexnote: jgethexdump.txt: nothing had been saved when Enter was pressed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("x.bin", "old content");
    paste_later(expected_dump("x.bin", "too late"));
    const Outcome outcome = run({}, c.options);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(error_lines(outcome), c.lines);
    // The late save has to be over before the next case sets up the same folder. The check after
    // it also shows that text saved after the run has ended changes nothing.
    wait_for_late_paste();
    EXPECT_EQ(read("x.bin"), "old content");
  }
}


}  // namespace
}  // namespace hexnote::testing

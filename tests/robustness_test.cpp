// Whatever arrives on the command line or in pasted text: the run ends with
// a clear result, writes nothing outside the current directory, and costs
// the user no file.
#include <filesystem>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class Robustness : public EndToEnd {};

TEST_F(Robustness, NamesWithBlanksAndQuotationMarksTravelBothWays) {
  // Windows file names hold no quotation marks and lose trailing blanks.
  const std::vector<std::string> names =
      on_windows() ? std::vector<std::string>{"my  file name.bin", " lead"}
                   : std::vector<std::string>{"say \"hi\".bin", " lead and trail ", "\"\"", "a\"b\"c"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    write(name, "quoted");
    ASSERT_EQ(run({name}).status, 0);
    EXPECT_EQ(seen(), expected_dump(name, "quoted"));
    const std::string text = seen();
    fs::remove(work_ / name);
    paste(text);
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read(name), "quoted");
    fs::remove(work_ / name);
  }
}

TEST_F(Robustness, BadCommandLinesFailCleanly) {
  write("a.bin", "A");
  // Windows takes command lines of up to 32767 characters, and drops
  // trailing blanks from file names, so that "a.bin " opens a.bin there.
  const std::string long_name(on_windows() ? 30000 : 100000, 'n');
  const std::string joined = ": No such file or directory (2 arguments joined into one name)";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases = {
      {{long_name}, "hexnote: " + std::string(200, 'n') + "...: File name too long"},
      {{"", "a.bin"}, "hexnote: \" a.bin\"" + joined},
      {{"", ""}, "hexnote: \" \"" + joined},
      {{"a.bin", "a.bin"}, "hexnote: a.bin a.bin" + joined},
  };
  if (!on_windows()) cases.push_back({{"a.bin", ""}, "hexnote: \"a.bin \"" + joined});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0].substr(0, 20));
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(error_lines(outcome), std::vector<std::string>{c.err});
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(Robustness, OverlongNamesInBeginLinesWriteNothing) {
  // Beyond what any file system takes, the name rules refuse a name; below
  // that, the file system does.
  for (const std::size_t length : {300, 5000, 40000, 1 << 20}) {
    SCOPED_TRACE(length);
    const char* reason = length > 32767 ? "refused: the name is too long" : "File name too long";
    paste(expected_dump(std::string(length, 'n'), "data"));
    const Outcome outcome = run({});
    // The message shows the start of the name only.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(error_lines(outcome), std::vector<std::string>{"hexnote: " + std::string(200, 'n') + "...: " + reason});
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(Robustness, LongNamesAreCutInMessagesBetweenCharacters) {
  // 199 letters, then a character of two bytes in UTF-8 as the 200th and 201st.
  const std::string name = std::string(199, 'n') + "\xc3\xa4\xc3\xa4" + std::string(100, 'n');
  paste(expected_dump(name + "/x", "data"));
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 1);
  // Windows finds the long name part too long before it looks for the folder.
  const std::string reason =
      on_windows() ? "File name too long" : "File name too long (cannot create a file in this folder)";
  EXPECT_EQ(error_lines(outcome), std::vector<std::string>{"hexnote: " + std::string(199, 'n') + "\xc3\xa4...: " + reason});
}

TEST_F(Robustness, ControlCharactersInNamesAreRefusedAndShownEscaped) {
  // Such a name, once on disk, would drive the terminal of whoever lists
  // the folder.
  paste(expected_dump("bell\a\x1b[31m.bin", "data"));
  const Outcome failed = run({});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(error_lines(failed),
            std::vector<std::string>{"hexnote: bell\\x07\\x1B[31m.bin: refused: the name holds a control character"});
  EXPECT_EQ(failed.err.find('\x1b'), std::string::npos);
  EXPECT_TRUE(listing().empty());

  // A name that is not UTF-8 is read in Windows-1252 (under wine, its ANSI
  // code page); where names are not UTF-8, it is shown as its bytes.
  paste(expected_dump("r\xe9sum\xe9\x9b/x.bin", "data"));
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    if (on_windows() && std::string(locale) == "C") continue;
    const Outcome missing = run({}, {.posix_locale = locale});
    EXPECT_EQ(missing.status, 1);
    const std::string shown =
        std::string(locale) == "C" ? "r\\xE9sum\\xE9\\x9B" : "r\xc3\xa9sum\xc3\xa9\xe2\x80\xba";
    EXPECT_EQ(error_lines(missing),
              std::vector<std::string>{"hexnote: " + shown + ": No such file or directory (cannot create a file in this folder)"});
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(Robustness, NamesThatCouldPassForOthersAreRefusedInBothModesAndShownEscaped) {
  const std::string kBidi =
      "the name holds a bidirectional control, which changes the order its letters are shown in, so that it could "
      "look like another name";
  const std::string kInvisible =
      "the name holds an invisible character (a zero-width space or byte-order mark), which would make it look "
      "like another name";
  const std::string kSeparator = "the name holds a line or paragraph separator, which shows as a line break";
  const struct {
    std::string name;
    const char* shown;
    std::string reason;
  } cases[] = {
      // Shows as "invoiceexe.pdf".
      {"invoice\u202efdp.exe", "invoice\\xE2\\x80\\xAEfdp.exe", kBidi},
      {"\u2066x\u2069.bin", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9.bin", kBidi},
      {"x\u061c.bin", "x\\xD8\\x9C.bin", kBidi},
      {"\u200fx.bin", "\\xE2\\x80\\x8Fx.bin", kBidi},
      // Shows as "x.bin", which it would not replace.
      {"\ufeffx.bin", "\\xEF\\xBB\\xBFx.bin", kInvisible},
      {"x\u200b.bin", "x\\xE2\\x80\\x8B.bin", kInvisible},
      {"two\u2028lines.txt", "two\\xE2\\x80\\xA8lines.txt", kSeparator},
  };
  write("x.bin", "the real one");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    paste(expected_dump(c.name, "data"));
    const Outcome got = run({});
    expect_failure(got, "");
    EXPECT_EQ(error_lines(got), std::vector<std::string>{"hexnote: " + std::string(c.shown) + ": refused: " + c.reason});
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});

    write(c.name, "data");
    const Outcome put = run({c.name});
    expect_failure(put, "");
    EXPECT_EQ(error_lines(put), std::vector<std::string>{"hexnote: " + std::string(c.shown) +
                                                        ": refused: the dump would carry a name that cannot be "
                                                        "rebuilt: " + c.reason});
    EXPECT_TRUE(editor_calls().empty());
    fs::remove(work_ / c.name);
  }
  EXPECT_EQ(read("x.bin"), "the real one");
  // The joiners, which Persian and Indic names and emoji sequences need,
  // are letters like any other.
  const std::string emoji = "\U0001f469\u200d\U0001f4bb.png";
  paste(expected_dump(emoji, "joined"));
  const Outcome joined = run({});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(read(emoji), "joined");
}

TEST_F(Robustness, AHugeDataLineIsReadInBoundedMemory) {
  std::string text = "--Begin \"x.bin\"\r\n";
  text += std::string(32, 'A') + std::string(8 << 20, '7') + "\r\n";
  text += "--End \"x.bin\"\r\n";
  paste(text);
  RunOptions bounded;
#if !defined(__SANITIZE_ADDRESS__)
  // The memory a get run of a one-line dump needs, and 4 MiB more: half of
  // the line, so that a reader that kept it whole would run out. A static
  // editor double starts where a shell might not.
  if (!on_windows()) {
    fs::copy_file(HEXNOTE_STATIC_NOTEPAD, bin_ / "notepad", fs::copy_options::overwrite_existing);
    write("small.txt", expected_dump("small.bin", "AB"));
    long long needed = 1 << 20;
    for (; needed < (64LL << 20); needed += 256 << 10) {
      paste(read("small.txt"));
      if (run({}, {.address_space_limit = needed}).status == 0) break;
    }
    ASSERT_LT(needed, 64LL << 20) << "no get run succeeded under 64 MiB";
    ASSERT_EQ(read("small.bin"), "AB");
    fs::remove(work_ / "small.bin");
    fs::remove(work_ / "small.txt");
    paste(text);
    bounded.address_space_limit = needed + (4 << 20);
  }
#endif
  expect_warning(run({}, bounded), "hexnote: x.bin: rebuilt, but the text was damaged (line 2: more than 32 digits); "
                                   "compare the file with its source");
  EXPECT_EQ(read("x.bin"), std::string(16, '\xaa'));
}

}  // namespace
}  // namespace hexnote::testing

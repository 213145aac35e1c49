// Get mode as a user meets it: a dump text pasted into the editor, the file
// rebuilt from it.
#include <filesystem>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class GetMode : public EndToEnd {
 protected:
  // Checks a run that rebuilt its file and left only `expected` behind.
  void expect_rebuilt(const Outcome& outcome, const std::set<std::string>& expected) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jgethexdump.txt"});
    EXPECT_EQ(listing(), expected);
  }
};

TEST_F(GetMode, RoundTripThroughPutModeGivesTheIdenticalFile) {
  for (const std::size_t size : {0, 1, 15, 16, 17, 33, 1 << 20}) {
    SCOPED_TRACE(size);
    const std::string bytes = random_bytes(size, static_cast<unsigned>(size));
    write("file.bin", bytes);
    ASSERT_EQ(run({"file.bin"}).status, 0);
    const std::string text = seen();
    fs::remove(work_ / "file.bin");
    paste(text);
    expect_rebuilt(run({}), {"file.bin"});
    EXPECT_EQ(read("file.bin"), bytes);
    fs::remove(state_ / "paste");
  }
}

TEST_F(GetMode, ASingleEmptyArgumentIsGetMode) {
  paste(expected_dump("x.bin", "abc"));
  expect_rebuilt(run({""}), {"x.bin"});
  EXPECT_EQ(read("x.bin"), "abc");
}

TEST_F(GetMode, ReplacesALongerFileWhole) {
  write("x.bin", std::string(1000, 'o'));
  paste(expected_dump("x.bin", "new"));
  expect_rebuilt(run({}), {"x.bin"});
  EXPECT_EQ(read("x.bin"), "new");
}

TEST_F(GetMode, ReadsTextAsEditorsAndMailLeaveIt) {
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"mail around the dump", "From: me\r\n\r\n--Begin \"x.bin\"\r\n4142\r\n--End \"x.bin\"\r\n-- \r\nme\r\n", "AB"},
      {"blank lines and lower case", "--Begin \"x.bin\"\n\n  \nff0a\n\n--End \"x.bin\"\n", std::string("\0\xff\x0a", 3)},
      {"LF only, no last line end", "--Begin \"x.bin\"\n41\n--End \"x.bin\"", "A"},
      {"CR CR LF", "--Begin \"x.bin\"\r\r\n4142\r\r\n--End \"x.bin\"\r\r\n", "AB"},
      {"Ctrl-Z after the dump", "--Begin \"x.bin\"\r\n41\r\n--End \"x.bin\"\r\n\x1a--Begin \"y\"", "A"},
      {"a line of 40 digits", "--Begin \"x.bin\"\r\n" + std::string(40, 'A') + "\r\n--End \"\"\r\n", std::string(16, '\xaa')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    paste(c.text);
    expect_rebuilt(run({}), {"x.bin"});
    EXPECT_EQ(read("x.bin"), c.bytes);
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(GetMode, NothingPastedFailsAndWritesNothing) {
  expect_failure(run({}), "jgethexdump.txt: nothing had been saved");
  EXPECT_TRUE(listing().empty());
}

TEST_F(GetMode, TextWithoutADumpFails) {
  paste("just some text\r\n--begin \"x.bin\"\r\n41\r\n--End \"x.bin\"\r\n");
  expect_failure(run({}), "no --Begin line");
  EXPECT_TRUE(listing().empty());
}

TEST_F(GetMode, CutOffDumpLeavesTheOldFileAlone) {
  const std::string whole = expected_dump("x.bin", random_bytes(1000, 3));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut in the data", whole.substr(0, whole.size() / 2)},
      {"End line only before the Begin line", "--End \"x.bin\"\r\n" + whole.substr(0, 300)},
      {"another dump pasted into it", whole.substr(0, 300) + "\r\n" + expected_dump("y.bin", "B")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("x.bin", "old content");
    paste(c.text);
    expect_failure(run({}), "cut off");
    EXPECT_EQ(read("x.bin"), "old content");
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
}

TEST_F(GetMode, TakesNameAndBytesFromTheFirstDump) {
  write("b.bin", "b stays");
  paste(expected_dump("a.bin", "first") + expected_dump("b.bin", "second"));
  expect_rebuilt(run({}), {"a.bin", "b.bin"});
  EXPECT_EQ(read("a.bin"), "first");
  EXPECT_EQ(read("b.bin"), "b stays");
}

TEST_F(GetMode, RefusesNamesOutsideTheCurrentDirectory) {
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
  paste("--Begin \"x" + std::string(1, '\0') + "y\"\r\n41\r\n--End \"\"\r\n");
  expect_failure(run({}), "refused");
  EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
}

TEST_F(GetMode, RefusesTheExchangeFileAsTarget) {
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

  paste(expected_dump("nosub/x.bin", "deep"));
  expect_failure(run({}), "nosub/x.bin");
  EXPECT_EQ(listing(), (std::set<std::string>{"sub/", "sub/x.bin"}));
}

TEST_F(GetMode, DirectoryTargetIsLeftAlone) {
  make_folder("x.bin");
  paste(expected_dump("x.bin", "data"));
  expect_failure(run({}), "x.bin");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin/"});
}

TEST_F(GetMode, ReadOnlyTargetIsLeftAlone) {
  write("x.bin", "old content");
  fs::permissions(work_ / "x.bin", fs::perms::owner_read | fs::perms::others_read);
  paste(expected_dump("x.bin", "new"));
  expect_failure(run({}, {.as_other_user = true}), "x.bin");
  EXPECT_EQ(read("x.bin"), "old content");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(GetMode, TextInAnotherEncodingIsNamedInTheError) {
  const std::string dump = expected_dump("x.bin", "A");
  std::string utf16 = "\xff\xfe";
  for (const char c : dump) utf16 += std::string{c, '\0'};
  std::string utf16_without_mark;
  for (const char c : dump) utf16_without_mark += std::string{c, '\0'};
  const struct {
    std::string text;
    const char* phrase;
  } cases[] = {
      {"\xef\xbb\xbf" + dump, "UTF-8 with a byte-order mark"},
      {utf16, "UTF-16"},
      {utf16_without_mark, "UTF-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    paste(c.text);
    expect_failure(run({}), c.phrase);
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(GetMode, ExchangeFileThatCannotBeEmptiedStartsNoEditor) {
  make_folder("jgethexdump.txt");
  expect_failure(run({}), "jgethexdump.txt");
  EXPECT_TRUE(editor_calls().empty());
  EXPECT_EQ(listing(), std::set<std::string>{"jgethexdump.txt/"});
}

TEST_F(GetMode, FailedWriteLeavesTheOldFileAndNoTemporary) {
  if (on_windows()) GTEST_SKIP() << "file size limits are POSIX";
  write("x.bin", "old content");
  paste(expected_dump("x.bin", random_bytes(64 * 1024, 4)));
  expect_failure(run({}, {.file_size_limit = 8192}), "x.bin: File too large");
  EXPECT_EQ(read("x.bin"), "old content");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(GetMode, EditorThatReturnsBeforeTheSaveChangesNothing) {
  write("x.bin", "old content");
  paste_later(expected_dump("x.bin", "too late"));
  expect_failure(run({}), "nothing had been saved when the editor returned");
  wait_for_late_paste();
  EXPECT_EQ(read("x.bin"), "old content");
}

}  // namespace
}  // namespace hexnote::testing

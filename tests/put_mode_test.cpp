// Put mode as a user meets it: a file in, its dump text shown in the editor.
#include <unistd.h>

#include <filesystem>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program on real files in a work folder and checks four things: the status and messages,
// the text the editor was shown, the files left behind and the source's bytes. Successful dumps
// mostly go through expect_dumped, which compares the folder before and after the run; refusals
// and failures use expect_failure and then check that the editor stayed closed or the files are
// unchanged. Several cases branch or skip on Windows, where names and permissions work
// differently.
class PutMode : public EndToEnd {
 protected:
  // Dumps `name`, which holds `bytes`, and checks the run shows exactly its
  // dump and leaves the directory as it found it.
  void expect_dumped(const std::vector<std::string>& args, const std::string& file,
                     std::string_view bytes, std::string_view carried_name) {
    // Taken before the run, so the comparison at the end catches a leftover exchange file as well
    // as a lost one.
    const std::set<std::string> before = listing();
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(seen(), expected_dump(carried_name, bytes));
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jputhexdump.txt"});
    EXPECT_EQ(read(file), bytes);
    EXPECT_EQ(listing(), before);
  }
};

TEST_F(PutMode, WritesTheDumpTextAndRemovesTheExchangeFile) {
  std::string all_values;
  // Appending char by char keeps the zero byte, which a C string would end at.
  for (int byte = 0; byte < 256; ++byte) all_values += static_cast<char>(byte);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.bin", ""},
      {"one.bin", "\x7f"},
      {"sixteen.bin", std::string(16, '\x0a')},
      {"seventeen.bin", std::string(16, '\x0d') + "\xff"},
      {"all.bin", all_values},
      {"large.bin", random_bytes(100000, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier files stay in the folder; the listing taken on each pass already counts them.
    write(c.name, c.bytes);
    expect_dumped({c.name}, c.name, c.bytes, c.name);
  }
}

TEST_F(PutMode, WritesTheExampleExactly) {
  // The length is needed: the literal begins with a zero byte, so without it the string would be
  // empty.
  write("ab.bin", std::string("\x00\x1f\xff", 3));
  const Outcome outcome = run({"ab.bin"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Spelled out instead of built by expected_dump, so a mistake shared by helper and program still
  // shows. Bytes 00 1F FF become 001FFF, and lines end in CR LF.
  EXPECT_EQ(seen(),
            "--Begin \"ab.bin\"\r\n001FFF\r\n--End \"ab.bin\"\r\n--Size 3\r\n"
            "--SHA256 eff85d9b16cd1527beb7a060dfd8ba1249db1d8166d5f7f4ce3bcf65284fe85e\r\n");
}

TEST_F(PutMode, OnlyWindowsMarksANameOutsideAsciiAsUtf8) {
  // Notepads that take UTF-8 without a byte-order mark for the ANSI code
  // page would show these names garbled; an ASCII dump keeps its bytes.
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    bool outside_ascii;
  } cases[] = {
      {"plain.bin", false},
      {"~{braces} and blanks.bin", false},
      {"caf\xC3\xA9.bin", true},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.bin", true},
      {"\xF0\x9F\x98\x80.bin", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, "some bytes");
    const Outcome outcome = run({c.name});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string start = on_windows() && c.outside_ascii ? mark : "";
    EXPECT_EQ(seen(), start + expected_dump(c.name, "some bytes"));
    EXPECT_EQ(listing(), std::set<std::string>{c.name});
    // Each pass expects its own file to be the only one listed.
    fs::remove(work_ / c.name);
  }
}

TEST_F(PutMode, JoinsArgumentsWithOneBlank) {
  // With both files present, a wrong join would dump the wrong content.
  write("my  file.bin", "two blanks");
  write("my file.bin", "one blank");
  expect_dumped({"my", "file.bin"}, "my file.bin", "one blank", "my file.bin");
}

TEST_F(PutMode, CarriesTheNameAfterTheLastBackslash) {
  if (on_windows()) {
    make_folder("docs");
    write("docs/report.pdf", "the report");
    expect_dumped({work_path_for_program() + "\\docs\\report.pdf"}, "docs/report.pdf",
                  "the report", "report.pdf");
  } else {
    // Here a backslash is an ordinary character of a file name.
    write("C:\\docs\\report.pdf", "the report");
    expect_dumped({"C:\\docs\\report.pdf"}, "C:\\docs\\report.pdf", "the report", "report.pdf");
  }
}

TEST_F(PutMode, KeepsSlashesInTheName) {
  make_folder("sub");
  write("sub/x.bin", "in the folder");
  // A decoy: dropping the folder from the name would find this file.
  write("x.bin", "not this one");
  expect_dumped({"sub/x.bin"}, "sub/x.bin", "in the folder", "sub/x.bin");
}

TEST_F(PutMode, MissingSourceFailsAndCreatesNothing) {
  const Outcome outcome = run({"nothere.bin"});
  expect_failure(outcome, "nothere.bin: No such file or directory");
  EXPECT_TRUE(listing().empty());
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(PutMode, DirectorySourceFails) {
  make_folder("folder");
  expect_failure(run({"folder"}), "folder: Is a directory");
  EXPECT_EQ(listing(), std::set<std::string>{"folder/"});
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(PutMode, RefusesTheExchangeFileAsSource) {
  const std::vector<std::string> spellings =
      on_windows() ? std::vector<std::string>{"jputhexdump.txt", "JPUTHEXDUMP.TXT", ".\\jputhexdump.txt"}
                   : std::vector<std::string>{"jputhexdump.txt", "./jputhexdump.txt"};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    // Written afresh for each spelling, so damage done under one cannot carry over to the next.
    write("jputhexdump.txt", "precious");
    expect_failure(run({spelling}), "hexnote: " + spelling + ": this is the exchange file itself");
    EXPECT_EQ(read("jputhexdump.txt"), "precious");
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(PutMode, RefusesALinkToTheExchangeFile) {
  if (on_windows()) GTEST_SKIP() << "no links made here for Windows";
  write("jputhexdump.txt", "precious");
  // A hard link is the same file under an unrelated name, so comparing names alone would not
  // notice it.
  fs::create_hard_link(work_ / "jputhexdump.txt", work_ / "other.txt");
  expect_failure(run({"other.txt"}), "exchange file");
  EXPECT_EQ(read("jputhexdump.txt"), "precious");
}

TEST_F(PutMode, UnreadableSourceFailsAndStaysUnchanged) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  // A file that may be written but not read was once emptied by the open.
  for (const fs::perms mode : {fs::perms::none, fs::perms::owner_write | fs::perms::others_write}) {
    write("secret.bin", "keep me");
    fs::permissions(work_ / "secret.bin", mode);
    expect_failure(run({"secret.bin"}, {.as_other_user = true}), "secret.bin: Permission denied");
    // Access comes back first, since the test itself may be unable to read the file under the
    // tested mode.
    fs::permissions(work_ / "secret.bin", fs::perms::owner_all);
    EXPECT_EQ(read("secret.bin"), "keep me");
    EXPECT_EQ(listing(), std::set<std::string>{"secret.bin"});
  }
}

TEST_F(PutMode, ReadOnlySourceIsDumped) {
  write("ro.bin", "read only");
  if (on_windows()) {
    ASSERT_EQ(system(("chmod a-w '" + (work_ / "ro.bin").string() + "'").c_str()), 0);
  } else {
    // Others need the read bit because the run is made as another user.
    fs::permissions(work_ / "ro.bin", fs::perms::owner_read | fs::perms::others_read);
  }
  const Outcome outcome = run({"ro.bin"}, {.as_other_user = true});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(seen(), expected_dump("ro.bin", "read only"));
  EXPECT_EQ(read("ro.bin"), "read only");
}

TEST_F(PutMode, ExchangeFileThatCannotBeCreatedFails) {
  write("x.bin", "data");
  // A folder holding the exchange file's name keeps a file from being created there.
  make_folder("jputhexdump.txt");
  expect_failure(run({"x.bin"}), "jputhexdump.txt");
  EXPECT_EQ(listing(), (std::set<std::string>{"jputhexdump.txt/", "x.bin"}));
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(PutMode, ExchangeFileThatCannotBeWrittenWholeIsRemoved) {
  if (on_windows()) GTEST_SKIP() << "file size limits are POSIX";
  // Two hex digits per byte make over 131072 characters of dump from 65536 bytes, far past the
  // 4096-byte limit, so writing fails partway and the partial file has to go.
  write("big.bin", random_bytes(64 * 1024, 2));
  expect_failure(run({"big.bin"}, {.file_size_limit = 4096}), "jputhexdump.txt: File too large");
  EXPECT_EQ(listing(), std::set<std::string>{"big.bin"});
  EXPECT_TRUE(editor_calls().empty());
}

}  // namespace
}  // namespace hexnote::testing

// The name a dump carries, from whatever path the file was named by, is one
// that get mode takes: the round trip ends in the file.
#include <filesystem>
#include <fstream>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class NameRoundTrip : public EndToEnd {
 protected:
  // Puts `argument`, expects a dump of `bytes` carrying `carried`, then
  // pastes that dump into get mode and expects the file `carried` rebuilt.
  void expect_round_trip(const std::string& argument, const std::string& carried, const std::string& bytes) {
    SCOPED_TRACE(argument);
    const Outcome put = run({argument});
    ASSERT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(seen(), expected_put_file(carried, bytes));
    paste(copied());
    if (exists(carried)) fs::remove(work_ / carried);
    const Outcome get = run({});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(read(carried), bytes);
    fs::remove(state_ / "paste");
  }

  // Makes `name` outside the run's directory, in root_.
  void write_outside(const std::string& name, std::string_view bytes) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
};

TEST_F(NameRoundTrip, FromAPathOutsideTheCurrentFolderCarriesTheLastPart) {
  write_outside("elsewhere/x.bin", "from afar");
  write_outside("pn/y.bin", "from the next folder");
  std::string absolute = (root_ / "elsewhere" / "x.bin").string();
  if (on_windows()) absolute = "Z:" + absolute;  // with "/", as Windows also takes it
  expect_round_trip(absolute, "x.bin", "from afar");
  expect_round_trip("../pn/y.bin", "y.bin", "from the next folder");
  expect_round_trip("../work/../pn/y.bin", "y.bin", "from the next folder");
  if (on_windows()) {
    // The current folder of drive Z is the run's folder.
    write("z.bin", "on the drive");
    expect_round_trip("Z:z.bin", "z.bin", "on the drive");
  }
}

TEST_F(NameRoundTrip, AFolderInsideTheCurrentOneTravelsWithTheName) {
  make_folder("docs");
  write("docs/x.bin", "in docs");
  expect_round_trip("docs/x.bin", "docs/x.bin", "in docs");

  // Without that folder on the receiving side, nothing is made.
  fs::remove_all(work_ / "docs");
  paste(expected_dump("docs/x.bin", "in docs"));
  expect_failure(run({}), "docs: No such file or directory (cannot create a file in this folder)");
  EXPECT_TRUE(listing().empty());
}

TEST_F(NameRoundTrip, ColonsAndWildcardCharactersArePartOfAPosixName) {
  if (on_windows()) GTEST_SKIP() << "Windows names hold none of : ? * < > | \"";
  write("Screenshot 10:30.png", "picture");
  expect_round_trip("Screenshot 10:30.png", "Screenshot 10:30.png", "picture");
  // Beside a file the question mark would match as a wildcard.
  write("abcdef.bin", "other");
  write("ab?def.bin", "question");
  expect_round_trip("ab?def.bin", "ab?def.bin", "question");
  write("*.bin", "star");
  expect_round_trip("*.bin", "*.bin", "star");
  write("<a|b> \"c\".txt", "the rest");
  expect_round_trip("<a|b> \"c\".txt", "<a|b> \"c\".txt", "the rest");
  EXPECT_EQ(read("abcdef.bin"), "other");
  make_folder("C:");
  write("C:/x.bin", "in a folder named C:");
  expect_round_trip("C:/x.bin", "C:/x.bin", "in a folder named C:");
}

TEST_F(NameRoundTrip, PutRefusesANameNoReaderCouldUse) {
  if (on_windows()) GTEST_SKIP() << "Windows file names hold no backslash, line break or byte 26";
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {"dir\\", "refused: the name to carry is empty"},
      {"nl\nname", "refused: the name holds a line break"},
      {"cr\rname", "refused: the name holds a line break"},
      {"eof\x1a.bin", "refused: the name holds a byte 26 (Ctrl-Z)"},
      // Names that get mode refuses could not come back either.
      {"tab\tname", "refused: the dump would carry a name that cannot be rebuilt: the name holds a control character"},
      {"nel\xc2\x85name", "refused: the dump would carry a name that cannot be rebuilt: the name holds a control character"},
      {" . ", "refused: the dump would carry a name that cannot be rebuilt: the name is made only of blanks and dots"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    write(c.file, "content");
    expect_failure(run({c.file}), c.reason);
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), std::set<std::string>{c.file});
    fs::remove(work_ / c.file);
  }
}

TEST_F(NameRoundTrip, GetRefusesControlCharactersAndNamesOfDotsAndBlanks) {
  make_folder("sub");
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {
      {"tab\tname.bin", "refused: the name holds a control character"},
      {"esc\x1b]0;title\a.bin", "refused: the name holds a control character"},
      {"del\x7f.bin", "refused: the name holds a control character"},
      {"sub/\x01.bin", "refused: the name holds a control character"},
      // The C1 controls U+0080 to U+009F: CSI, NEL.
      {"csi\xc2\x9b" "31m.bin", "refused: the name holds a control character"},
      {"nel\xc2\x85.bin", "refused: the name holds a control character"},
      {"sub\xc2\x80/x.bin", "refused: the name holds a control character"},
      {".", "refused: the name is made only of blanks and dots"},
      {"...", "refused: the name is made only of blanks and dots"},
      {" . ", "refused: the name is made only of blanks and dots"},
      {"sub/ ", "refused: the name is made only of blanks and dots"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    paste(expected_dump(c.name, "data"));
    expect_failure(run({}), c.reason);
    EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
  }
}

}  // namespace
}  // namespace hexnote::testing

// Without a "notepad" on the command search path, the stand-in installed
// with hexnote is the editor; one that others may change is never run.
#include "end_to_end.h"

#include <cstdlib>
#include <fstream>

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class EditorFallback : public EndToEnd {
 protected:
  // hexnote installed under a prefix of its own, with the editor double as
  // its stand-in and no "notepad" on the search path.
  void SetUp() override {
    EndToEnd::SetUp();
    if (on_windows()) GTEST_SKIP() << "the stand-in is for POSIX systems";
    if (fs::exists(HEXNOTE_INSTALLED_STAND_IN)) {
      GTEST_SKIP() << "a stand-in is installed at " HEXNOTE_INSTALLED_STAND_IN ", which would be found";
    }
    for (const fs::path& dir : {prefix_, prefix_ / "bin", share_}) {
      fs::create_directories(dir);
      fs::permissions(dir, kReadableByAll);
    }
    binary_ = (prefix_ / "bin" / "hexnote").string();
    fs::copy_file(std::getenv("HEXNOTE_BINARY"), binary_);
    fs::rename(bin_ / "notepad", share_ / "notepad");
    fs::permissions(share_ / "notepad", kReadableByAll);
  }

  static constexpr fs::perms kReadableByAll = fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec;
  const fs::path prefix_ = root_ / "prefix";
  const fs::path share_ = prefix_ / "share" / "hexnote";
  std::string binary_;
};

TEST_F(EditorFallback, TheInstalledStandInOpensBothModes) {
  write("x.bin", "data");
  Outcome outcome = run({"x.bin"}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(seen(), expected_dump("x.bin", "data"));
  paste(expected_dump("y.bin", "pasted"));
  outcome = run({}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read("y.bin"), "pasted");
  EXPECT_EQ(editor_calls(), std::vector<std::string>{"jgethexdump.txt"});
}

TEST_F(EditorFallback, ANotepadOnTheSearchPathComesFirst) {
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\necho path > \"$HEXNOTE_EDITOR_STATE/calls\"\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("x.bin", "data");
  const Outcome outcome = run({"x.bin"}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(editor_calls(), std::vector<std::string>{"path"});
}

TEST_F(EditorFallback, AStandInOthersMayChangeIsNotRun) {
  const std::string stand_in = (share_ / "notepad").string();
  for (const fs::path& changeable : {share_ / "notepad", share_, prefix_}) {
    SCOPED_TRACE(changeable.string());
    fs::permissions(changeable, fs::perms::others_write, fs::perm_options::add);
    write("x.bin", "data");
    expect_failure(run({"x.bin"}, {.binary = binary_}),
                   "hexnote: notepad: the editor was not found on the command search path, and hexnote's "
                   "stand-in " + stand_in + " is not used: others may change it; put a program named "
                   "notepad on the command search path");
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::permissions(changeable, fs::perms::others_write, fs::perm_options::remove);
  }
}

TEST_F(EditorFallback, WithoutAStandInTheMessageSaysWhereItWasLookedFor) {
  fs::remove(share_ / "notepad");
  write("x.bin", "data");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"x.bin"}, std::vector<std::string>{}}) {
    expect_failure(run(args, {.binary = binary_}),
                   "hexnote: notepad: the editor was not found on the command search path, nor hexnote's "
                   "stand-in as " + (share_ / "notepad").string() + " or " HEXNOTE_INSTALLED_STAND_IN
                   "; put a program named notepad on the command search path, or install hexnote's "
                   "stand-in (tools/notepad) as one of those");
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
}

}  // namespace
}  // namespace hexnote::testing

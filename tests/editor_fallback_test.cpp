// Without a "notepad" on the command search path, the stand-in installed
// with hexnote is the editor; one that others may change is never run.
#include "end_to_end.h"

#include <cstdlib>
#include <fstream>

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// Runs a copy of hexnote from a prefix of its own to check which editor it picks when the search
// path holds no "notepad", and what it reports when none will do. The fixture moves the editor
// double out of bin_ into the prefix's share folder; each test then changes files or modes there,
// runs binary_, and compares the outcome with the calls the editor noted and the files left
// behind. StandInRun puts the real tools/notepad in the double's place and steers it through
// VISUAL and EDITOR.
class EditorFallback : public EndToEnd {
 protected:
  // hexnote installed under a prefix of its own, with the editor double as
  // its stand-in and no "notepad" on the search path.
  void SetUp() override {
    EndToEnd::SetUp();
    // GTEST_SKIP returns from this function only, so a derived SetUp() has to ask IsSkipped()
    // before it goes on.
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
    // Moved rather than copied, so that bin_ is left without a notepad and the search has to fall
    // back.
    fs::rename(bin_ / "notepad", share_ / "notepad");
    fs::permissions(share_ / "notepad", kReadableByAll);
  }

  // Mode 0755: all may read and run, only the owner may write.
  static constexpr fs::perms kReadableByAll = fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec;
  // Declared before share_, whose initializer reads it; members are initialized in the order of
  // their declaration.
  const fs::path prefix_ = root_ / "prefix";
  const fs::path share_ = prefix_ / "share" / "hexnote";
  std::string binary_;
};

TEST_F(EditorFallback, TheInstalledStandInOpensBothModes) {
  write("x.bin", "data");
  Outcome outcome = run({"x.bin"}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(seen(), expected_dump("x.bin", "data"));
  // The second run gets no file argument: the name y.bin comes from the pasted dump.
  paste(expected_dump("y.bin", "pasted"));
  outcome = run({}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read("y.bin"), "pasted");
  // One call, although the editor ran twice: the record covers the latest run only.
  EXPECT_EQ(editor_calls(), std::vector<std::string>{"jgethexdump.txt"});
}

TEST_F(EditorFallback, ANotepadOnTheSearchPathComesFirst) {
  // It notes the word "path" where the double would note the exchange file's name, so the record
  // tells which of the two ran. The sleep keeps it open for over a second, so that it does not
  // count as an editor that returned at once.
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\ncat \"$1\" > /dev/null\necho path > \"$HEXNOTE_EDITOR_STATE/calls\"\n"
                                     "sleep 1.1\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("x.bin", "data");
  const Outcome outcome = run({"x.bin"}, {.binary = binary_});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(editor_calls(), std::vector<std::string>{"path"});
}

TEST_F(EditorFallback, AStandInOthersMayChangeIsNotRun) {
  const std::string stand_in = (share_ / "notepad").string();
  // Write access to a folder is enough to swap what lies in it, so the file, its own folder and
  // the prefix two levels further up each have to cause the refusal.
  for (const fs::path& changeable : {share_ / "notepad", share_, prefix_}) {
    SCOPED_TRACE(changeable.string());
    fs::permissions(changeable, fs::perms::others_write, fs::perm_options::add);
    write("x.bin", "data");
    const std::string what = changeable == share_ / "notepad" ? "it" : "its folder " + changeable.string();
    expect_failure(run({"x.bin"}, {.binary = binary_}),
                   "hexnote: notepad: the editor was not found on the command search path, and hexnote's "
                   "stand-in " + stand_in + " is not used: others may change " + what + "; put a program named "
                   "notepad on the command search path");
    EXPECT_TRUE(editor_calls().empty());
    // Only the input remains, so a refused run leaves no exchange file behind.
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    // Taken back so that the next round has a single changeable place, the one its message must
    // name.
    fs::permissions(changeable, fs::perms::others_write, fs::perm_options::remove);
  }
}

TEST_F(EditorFallback, WithoutAStandInTheMessageSaysWhereItWasLookedFor) {
  fs::remove(share_ / "notepad");
  write("x.bin", "data");
  // With an argument hexnote dumps a file, without one it takes a paste; both must fail with the
  // same message.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"x.bin"}, std::vector<std::string>{}}) {
    expect_failure(run(args, {.binary = binary_}),
                   "hexnote: notepad: the editor was not found on the command search path, nor hexnote's "
                   "stand-in as " + (share_ / "notepad").string() + " or " HEXNOTE_INSTALLED_STAND_IN
                   "; put a program named notepad on the command search path, or install hexnote's "
                   "stand-in (tools/notepad) as one of those");
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
}

TEST_F(EditorFallback, AStandInThatCannotRunAndANotepadThatMayNotRunAreNamedForWhatIsWrong) {
  const std::string stand_in = (share_ / "notepad").string();
  const struct {
    const char* what;
    fs::path file;          // made non-executable
    std::string message;
  } cases[] = {
      {"the stand-in", share_ / "notepad",
       "hexnote: notepad: the editor was not found on the command search path, and hexnote's stand-in " + stand_in +
           " is not used: it is not executable; put a program named notepad on the command search path"},
      {"a notepad on the search path", bin_ / "notepad",
       "hexnote: notepad: " + (bin_ / "notepad").string() +
           " is on the command search path, but it is not executable; make it executable (chmod +x), or remove it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fs::exists(c.file)) fs::copy_file(share_ / "notepad", c.file);
    fs::permissions(c.file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    write("x.bin", "data");
    const Outcome outcome = run({"x.bin"}, {.binary = binary_});
    EXPECT_EQ(outcome.err, c.message + "\n");
    expect_failure(outcome, "");
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::permissions(c.file, kReadableByAll);
    if (c.file != share_ / "notepad") fs::remove(c.file);
  }
}

// hexnote's own stand-in, tools/notepad, in its place: the run names the
// editor it ran, and what it could not find, in its one line.
class StandInRun : public EditorFallback {
 protected:
  void SetUp() override {
    EditorFallback::SetUp();
    if (IsSkipped()) return;
    // copy_file reports an error when its target exists, so the double has to go first.
    fs::remove(share_ / "notepad");
    fs::copy_file(fs::path(HEXNOTE_SOURCE_DIR) / "tools" / "notepad", share_ / "notepad");
    fs::permissions(share_ / "notepad", kReadableByAll);
    // Editors that note their call and stay open a moment, as one the user
    // closes does, or fail as emacsclient does without a server; one in a
    // folder whose name holds a blank.
    fs::create_directory(root_ / "my editors");
    fs::permissions(root_ / "my editors", kReadableByAll);
    // The scripts note "$0 $*", their own path and arguments, as in ".../bin/waiting
    // jputhexdump.txt". They call sleep by its full path because run_with() leaves only bin_ on
    // the search path.
    for (const fs::path& editor : {bin_ / "waiting", root_ / "my editors" / "edit"}) {
      std::ofstream(editor) << "#!/bin/sh\nread -r line < \"$1\"\necho \"$0 $*\" >> \"$HEXNOTE_EDITOR_STATE/calls\"\n"
                               "/bin/sleep 1.1\n";
      fs::permissions(editor, kReadableByAll);
    }
    // Notes no call, so a run that ends here leaves the record empty.
    std::ofstream(bin_ / "emacsclient") << "#!/bin/sh\necho 'emacsclient: no server' >&2\nexit 1\n";
    fs::permissions(bin_ / "emacsclient", kReadableByAll);
  }

  // A run of put mode with only the test's editors to be found, and the
  // editor variables as given.
  Outcome run_with(const std::string& visual, const std::string& editor) {
    write("x.bin", "data");
    // HOME points into the test's own folder, so an editor the real user chose with select-editor
    // cannot change the result.
    return run({"x.bin"}, {.binary = binary_,
                           .search_path = bin_.string(),
                           .environment = {{"VISUAL", visual}, {"EDITOR", editor}, {"HOME", root_.string()}}});
  }
};

TEST_F(StandInRun, RunsTheEditorTheVariablesNameAndNamesItWhenItFails) {
  const std::string stand_in = (share_ / "notepad").string();
  const std::string spaced = (root_ / "my editors" / "edit").string();
  // An empty variable counts as unset. A value with a blank may be one path, as with "my
  // editors/edit", or a program and its options: for "/nonexistent/edit --wait" the message names
  // /nonexistent/edit alone.
  const struct {
    const char* what;
    std::string visual;
    std::string editor;
    std::string call;   // what the editor noted; empty: none ran
    std::string error;  // the run's one line; empty: it succeeded
  } cases[] = {
      {"VISUAL", "waiting", "emacsclient", bin_.string() + "/waiting jputhexdump.txt", ""},
      {"EDITOR", "", "waiting", bin_.string() + "/waiting jputhexdump.txt", ""},
      {"a path that holds a blank", spaced, "", spaced + " jputhexdump.txt", ""},
      {"an editor that fails", "emacsclient", "waiting", "",
       "hexnote: emacsclient: the editor ended with status 1 (run by hexnote's stand-in " + stand_in +
           " as VISUAL)"},
      {"a VISUAL that is not there", "/nonexistent/edit --wait", "waiting", "",
       "hexnote: notepad: VISUAL is set to \"/nonexistent/edit --wait\", but /nonexistent/edit is not a program on "
       "the command search path; correct or unset VISUAL"},
      {"no editor at all", "", "", "",
       "hexnote: notepad: no editor found: VISUAL and EDITOR are not set, no editor was chosen with select-editor, "
       "and none of editor, nano or vi is on the command search path; install one (on Debian: apt install nano), "
       "or set VISUAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = run_with(c.visual, c.editor);
    if (c.error.empty()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(editor_calls(), std::vector<std::string>{c.call});
    } else {
      // The editor's own message comes first, on the terminal it shares.
      std::vector<std::string> lines = error_lines(outcome);
      if (!lines.empty() && lines.front() == "emacsclient: no server") lines.erase(lines.begin());
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(lines, std::vector<std::string>{c.error});
      // In two of the failing cases EDITOR names "waiting", which would have noted a call: a
      // VISUAL that fails or is missing must not lead on to EDITOR.
      EXPECT_TRUE(editor_calls().empty());
    }
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
}

}  // namespace
}  // namespace hexnote::testing

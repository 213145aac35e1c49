// The editor stand-in shipped for POSIX systems, tools/notepad.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_io.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class NotepadStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // An editor that notes who it is and what it was given.
    for (const char* name : {"first", "second"}) {
      const fs::path script = dir_ / name;
      std::ofstream(script) << "#!/bin/sh\nfor last; do :; done\necho \"" << name << " $*\" >> \"$last\"\n";
      fs::permissions(script, fs::perms::owner_all);
    }
    std::ofstream(dir_ / "file.txt") << "text\n";
  }

  // Runs the stand-in on file.txt with the given environment settings.
  int run(const std::string& environment) {
    const std::string command = "cd '" + dir_.string() + "' && env -u VISUAL -u EDITOR " + environment + " /bin/sh '" +
                                HEXNOTE_SOURCE_DIR + "/tools/notepad' file.txt 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const std::string& name) { return hexnote::testing::read_file(dir_ / name); }

  hexnote::testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();
};

TEST_F(NotepadStandIn, OpensTheFileInVisualElseEditor) {
  EXPECT_EQ(run("VISUAL=./first EDITOR=./second"), 0);
  EXPECT_EQ(run("EDITOR=./second"), 0);
  EXPECT_EQ(run("VISUAL= EDITOR='./first --wait'"), 0);
  EXPECT_EQ(read("file.txt"), "text\nfirst file.txt\nsecond file.txt\nfirst --wait file.txt\n");
}

TEST_F(NotepadStandIn, GivesAnEditorThatReturnsAtOnceItsOptionToWait) {
  // Editors that note their name and what they were given, on the search path.
  const fs::path bin = dir_ / "bin";
  fs::create_directory(bin);
  for (const char* name : {"code", "codium", "subl", "gvim", "gview", "kate", "gedit", "xed", "nvim-qt", "mousepad",
                           "vim"}) {
    std::ofstream(bin / name) << "#!/bin/sh\nfor last; do :; done\necho \"${0##*/} $*\" >> \"$last\"\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // A program whose path holds a blank is run as that path.
  const fs::path spaced = dir_ / "my editors";
  fs::create_directory(spaced);
  fs::copy_file(bin / "mousepad", spaced / "mousepad");
  const struct {
    std::string visual;
    std::string runs;
  } rows[] = {
      {"code", "code --wait file.txt"},
      {"codium --new-window", "codium --wait --new-window file.txt"},
      {bin.string() + "/code", "code --wait file.txt"},
      {spaced.string() + "/mousepad", "mousepad --disable-server file.txt"},
      // Blanks before the command, and a word that a shell would take as a
      // pattern of file names.
      {"  gedit", "gedit --wait file.txt"},
      {"gvim -p *", "gvim -f -p * file.txt"},
      {"subl", "subl --wait file.txt"},
      {"gvim", "gvim -f file.txt"},
      {"gview", "gview -f file.txt"},
      {"kate", "kate --block file.txt"},
      {"gedit", "gedit --wait file.txt"},
      {"xed", "xed --wait file.txt"},
      {"nvim-qt", "nvim-qt --nofork file.txt"},
      {"mousepad", "mousepad --disable-server file.txt"},
      // An option to wait that is there already, in either spelling.
      {"code -w", "code -w file.txt"},
      {"code --new-window --wait", "code --new-window --wait file.txt"},
      {"gvim --nofork", "gvim --nofork file.txt"},
      {"kate -b", "kate -b file.txt"},
      {"mousepad --disable-server", "mousepad --disable-server file.txt"},
      // Not an option to wait, though it looks like one of another editor's.
      {"gvim -w log", "gvim -f -w log file.txt"},
      // A terminal editor waits anyway.
      {"vim", "vim file.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.visual);
    std::ofstream(dir_ / "file.txt", std::ios::trunc);
    EXPECT_EQ(run("PATH=" + bin.string() + ":/usr/bin:/bin VISUAL='" + row.visual + "'"), 0) << read("err.txt");
    EXPECT_EQ(read("file.txt"), row.runs + "\n");
  }
  // The same for EDITOR.
  std::ofstream(dir_ / "file.txt", std::ios::trunc);
  EXPECT_EQ(run("PATH=" + bin.string() + ":/usr/bin:/bin EDITOR=kate"), 0);
  EXPECT_EQ(read("file.txt"), "kate --block file.txt\n");
}

TEST_F(NotepadStandIn, NeverRunsAnEditorFromTheCurrentFolder) {
  // A "vi" planted in the folder, found only through an empty or "." entry.
  fs::rename(dir_ / "first", dir_ / "vi");
  for (const char* search_path : {"PATH=:/nonexistent", "PATH=.:/nonexistent", "PATH=/nonexistent::"}) {
    SCOPED_TRACE(search_path);
    EXPECT_EQ(run(search_path), 127);
  }
  EXPECT_EQ(read("file.txt"), "text\n");
}

TEST_F(NotepadStandIn, SaysWhatItTriedWhenItRunsNoEditor) {
  const struct {
    const char* environment;
    const char* message;
  } rows[] = {
      {"PATH=/nonexistent HOME=/nonexistent",
       "notepad: no editor found: VISUAL and EDITOR are not set, no editor was chosen with select-editor, and none "
       "of editor, nano or vi is on the command search path; install one (on Debian: apt install nano), or set "
       "VISUAL\n"},
      // A variable that names no program is not passed over for another.
      {"VISUAL=./missing EDITOR=./first",
       "notepad: VISUAL is set to \"./missing\", but ./missing is not a program on the command search path; "
       "correct or unset VISUAL\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.environment);
    EXPECT_EQ(run(row.environment), 127);
    EXPECT_EQ(read("err.txt"), row.message);
    EXPECT_EQ(read("file.txt"), "text\n");
  }
}

TEST_F(NotepadStandIn, FollowsDebiansOrderAfterTheVariables) {
  // "editor" first, then nano, then vi, each found only on the search path.
  const fs::path bin = dir_ / "bin";
  fs::create_directory(bin);
  for (const char* name : {"editor", "nano", "vi"}) {
    std::ofstream(bin / name) << "#!/bin/sh\nfor last; do :; done\necho \"${0##*/}\" >> \"$last\"\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  for (const char* next : {"editor", "nano", "vi"}) {
    SCOPED_TRACE(next);
    std::ofstream(dir_ / "file.txt", std::ios::trunc);
    EXPECT_EQ(run("PATH=" + bin.string() + " HOME=/nonexistent"), 0) << read("err.txt");
    EXPECT_EQ(read("file.txt"), std::string(next) + "\n");
    fs::remove(bin / next);
  }
}

}  // namespace

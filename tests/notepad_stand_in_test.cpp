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

TEST_F(NotepadStandIn, NeverRunsAnEditorFromTheCurrentFolder) {
  // A "vi" planted in the folder, found only through an empty or "." entry.
  fs::rename(dir_ / "first", dir_ / "vi");
  for (const char* search_path : {"PATH=:/nonexistent", "PATH=.:/nonexistent", "PATH=/nonexistent::"}) {
    SCOPED_TRACE(search_path);
    EXPECT_EQ(run(search_path), 127);
  }
  EXPECT_EQ(read("file.txt"), "text\n");
}

TEST_F(NotepadStandIn, SaysSoWhenThereIsNoEditor) {
  EXPECT_EQ(run("PATH=/nonexistent VISUAL=./missing"), 127);
  EXPECT_EQ(read("err.txt"), "notepad: no editor found; set VISUAL or EDITOR\n");
  EXPECT_EQ(read("file.txt"), "text\n");
}

}  // namespace

// Where the editor stand-in is looked for, and which files may stand in.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "system/editor_posix.h"
#include "system/install_paths.h"
#include "temp_folder.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

TEST(StandInPlaces, BesideTheProgramsBinFolderThenUnderThePrefix) {
  testing::TempFolder folder;
  fs::create_directories(folder.path() / "opt" / "bin");
  std::ofstream(folder.path() / "opt" / "bin" / "hexnote") << "";
  // A link to the program counts where the program really lies.
  fs::create_symlink(folder.path() / "opt" / "bin" / "hexnote", folder.path() / "link");
  const std::string beside = (folder.path() / "opt" / "share" / "hexnote" / "notepad").string();
  // The link is resolved first, so opt/bin/hexnote leads one folder up and into share, and that
  // place comes before the installed one.
  EXPECT_EQ(stand_in_places(folder / "link"), (std::vector<std::string>{beside, std::string(kInstalledStandIn)}));
  // A program path that cannot be resolved adds no place of its own; the installed one is still
  // given.
  EXPECT_EQ(stand_in_places(folder / "missing"), std::vector<std::string>{std::string(kInstalledStandIn)});
}

TEST(TrustedProgram, OnlyAnExecutableFileNoOneElseMayChange) {
  testing::TempFolder folder;
  const fs::path dir = folder.path() / "share";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const fs::path program = dir / "notepad";
  std::ofstream(program) << "#!/bin/sh\n";
  fs::create_symlink(program, folder.path() / "link");
  // Each refused row spoils just one of the two modes: 0775 differs from 0755 by the group's write
  // bit, 0757 by that of others. In a sticky folder such as 01777, users cannot rename or remove
  // entries that belong to someone else, so write access there does not let them swap the program.
  const struct {
    const char* what;
    mode_t file_mode;
    mode_t folder_mode;
    bool trusted;
  } rows[] = {
      {"rwxr-xr-x in rwxr-xr-x", 0755, 0755, true},
      {"rwx------ in rwx------", 0700, 0700, true},
      {"not executable", 0644, 0755, false},
      {"the group may write it", 0775, 0755, false},
      {"others may write it", 0757, 0755, false},
      {"others may write its folder", 0755, 0757, false},
      {"the group may write its folder", 0755, 0775, false},
      {"others may write its folder, which is sticky", 0755, 01777, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(::chmod(program.c_str(), row.file_mode), 0);
    ASSERT_EQ(::chmod(dir.c_str(), row.folder_mode), 0);
    EXPECT_EQ(is_trusted_program(program.string()), row.trusted);
    // The link lies outside the folder whose mode changes, yet gets the same answer, as the file
    // it leads to is what counts.
    EXPECT_EQ(is_trusted_program((folder.path() / "link").string()), row.trusted);
  }
  // The last row left the folder at 01777. At 0755 its mode would pass, so only its being a folder
  // can refuse it.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  EXPECT_FALSE(is_trusted_program(dir.string()));
  EXPECT_FALSE(is_trusted_program((dir / "missing").string()));
  // A folder above it that others may write lets them swap the whole tree.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  // The program and its folder have the modes of the first row, which passed, so this refusal
  // comes from the folder above them.
  EXPECT_FALSE(is_trusted_program(program.string()));
}

TEST(TrustedProgram, AFileOfAnotherUserIsNotTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the superuser";
  testing::TempFolder folder;
  const fs::path program = folder.path() / "notepad";
  std::ofstream(program) << "#!/bin/sh\n";
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  EXPECT_TRUE(is_trusted_program(program.string()));
  ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(is_trusted_program(program.string()));
  // The program goes back to its first owner, so that the folder's new owner is the one thing left
  // to refuse it.
  ASSERT_EQ(::chown(program.c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
  EXPECT_FALSE(is_trusted_program(program.string()));
}

}  // namespace
}  // namespace hexnote

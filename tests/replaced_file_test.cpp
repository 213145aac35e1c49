// A rebuilt file that replaces another keeps who may do what with it, down to
// its access list and extended attributes; a new one gets what any program's
// new file gets in its folder; a run killed while it rebuilds leaves nothing
// the next run does not clear; a failed replacement leaves nothing at all.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// Runs `command` in a shell; gives its standard output, and its exit status
// in `status`.
std::string shell(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  const int ended = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  return output;
}

bool have(const char* tool) { return std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) == 0; }

// Whether the tools that set and show access lists and attributes are here;
// under CI they must be.
bool have_access_list_tools() {
  for (const char* tool : {"setfacl", "getfacl", "setfattr", "getfattr"}) {
    if (!have(tool)) {
      if (under_ci()) {
        ADD_FAILURE() << tool << " is missing (packages acl and attr)";
      }
      return false;
    }
  }
  return true;
}

class ReplacedFile : public EndToEnd {
 protected:
  std::string at(const std::string& name) const {
    std::string quoted = "'";
    quoted += (work_ / name).string();
    quoted += "'";
    return quoted;
  }

  // Everything that says who may do what with `name`: its owner, mode and
  // access list, and every extended attribute this process can see.
  std::string rights_of(const std::string& name) const {
    return shell("cd '" + work_.string() + "' && stat -c '%U %G %a' " + name + " && getfacl -cn " + name +
                 " 2>/dev/null && getfattr -d -m - -e hex " + name + " 2>/dev/null");
  }

  // Whether the user `uid` in the group `gid` may write `name`.
  bool may_write(int uid, int gid, const std::string& name) const {
    const std::string command = "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid) +
                                " --clear-groups test -w " + at(name);
    return std::system(command.c_str()) == 0;
  }
};

TEST_F(ReplacedFile, KeepsItsAccessListAndAttributesAndANewFileGetsTheFoldersDefault) {
  if (on_windows()) GTEST_SKIP() << "POSIX access lists; Windows keeps security by ReplaceFileW";
  HEXNOTE_NEEDS_TOOL(have_access_list_tools(), "setfacl, getfacl, setfattr or getfattr is missing");
  const bool root = geteuid() == 0;
  const struct {
    const char* what;
    const char* mode;          // of the replaced file; nullptr: no file before
    const char* file_setup;    // shell commands on the replaced file, "$f"
    const char* folder_setup;  // shell commands on the run's folder, "$d"
  } rows[] = {
      {"no access list", "640", "", ""},
      {"a named user, the mask wider than the group", "640", "setfacl -m u:1234:rw \"$f\"", ""},
      {"named users and groups, a narrow mask", "660", "setfacl -m u:1234:r,g:5678:rw,m::r \"$f\"", ""},
      {"user attributes", "600", "setfattr -n user.origin -v mail \"$f\" && setfattr -n user.empty \"$f\"", ""},
      {"no access list in a folder with a default list", "640", "",
       "setfacl -d -m u:1234:rwx,g::r-x,o::- \"$d\""},
      {"its own list in a folder with a default list", "600", "setfacl -m u:4321:r \"$f\"",
       "setfacl -d -m u:1234:rwx \"$d\""},
      {"a new file in a folder with a default list", nullptr, "", "setfacl -d -m u:1234:rw,g:5678:rwx,o::r \"$d\""},
  };
  for (const bool as_other_user : root ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (as_other_user ? ", as a user who is not root" : ""));
      const std::string setup = "f=" + at("x.bin") + " d='" + work_.string() + "'; ";
      ASSERT_EQ(std::system((setup + "setfacl -b -k \"$d\"").c_str()), 0);
      if (*row.folder_setup != '\0') {
        ASSERT_EQ(std::system((setup + row.folder_setup).c_str()), 0);
      }
      std::string before;
      if (row.mode != nullptr) {
        write("x.bin", "old");
        // The file's group, without write access unless its list gives it.
        if (root) {
          ASSERT_EQ(chown((work_ / "x.bin").c_str(), as_other_user ? 65534 : 0, 65534), 0);
        }
        ASSERT_EQ(std::system((setup + "chmod " + row.mode + " \"$f\"").c_str()), 0);
        if (*row.file_setup != '\0') {
          ASSERT_EQ(std::system((setup + row.file_setup).c_str()), 0);
        }
      } else {
        // What another program's new file gets here.
        ASSERT_EQ(std::system(("cd '" + work_.string() + "' && umask 022 && touch x.bin").c_str()), 0);
        if (root && as_other_user) {
          ASSERT_EQ(chown((work_ / "x.bin").c_str(), 65534, 65534), 0);
        }
      }
      before = rights_of("x.bin");
      const bool member_could_write = root && may_write(4321, 65534, "x.bin");
      if (row.mode == nullptr) fs::remove(work_ / "x.bin");
      paste(expected_dump("x.bin", "new"));
      const Outcome outcome = run({}, {.as_other_user = as_other_user, .umask = 022});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(read("x.bin"), "new");
      EXPECT_EQ(rights_of("x.bin"), before);
      if (root) {
        EXPECT_EQ(may_write(4321, 65534, "x.bin"), member_could_write) << "a member of the file's group";
      }
      fs::remove(work_ / "x.bin");
    }
  }
  ASSERT_EQ(std::system(("setfacl -b -k '" + work_.string() + "'").c_str()), 0);
}

TEST_F(ReplacedFile, ANewFileGetsWhatTouchGetsThereAlsoOnFuse) {
  HEXNOTE_NEEDS_TOOL(on_windows() || have_access_list_tools(), "setfacl or getfacl is missing");
  HEXNOTE_NEEDS_SECOND_PATH();
  // On FUSE the kernel does not derive a new file's access list from the
  // folder's default; the file system makes it, from the mode asked for.
  const SecondPath second(work_, root_ / "through");
  ASSERT_TRUE(second.mounted()) << "bindfs could not mount the folder";
  const std::string through = (root_ / "through").string();
  // bindfs reaches the folder by its whole path, as the user who asks.
  fs::permissions(root_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  for (const char* folder_list : {"u:1234:rwx", "u:1234:rw,g:5678:rwx,o::r", ""}) {
    for (const bool on_fuse : {false, true}) {
      for (const bool as_other_user : {false, true}) {
        SCOPED_TRACE(std::string(folder_list) + (on_fuse ? ", through FUSE" : "") +
                     (as_other_user ? ", as a user who is not root" : ""));
        const std::string folder = on_fuse ? through : work_.string();
        ASSERT_EQ(std::system(("setfacl -b -k '" + work_.string() + "'").c_str()), 0);
        if (*folder_list != '\0') {
          ASSERT_EQ(std::system(("setfacl -d -m " + std::string(folder_list) + " '" + work_.string() + "'").c_str()), 0);
        }
        const std::string as_user = as_other_user ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        ASSERT_EQ(std::system(("cd '" + folder + "' && umask 022 && " + as_user + "touch touched").c_str()), 0);
        paste(expected_dump("x.bin", "new"));
        const Outcome outcome = run({}, {.as_other_user = as_other_user, .umask = 022, .folder = folder});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read("x.bin"), "new");
        const auto rights = [](const std::string& name) {
          return shell("stat -c '%U %G %a' " + name + " && getfacl -cnp " + name + " 2>/dev/null");
        };
        EXPECT_EQ(rights(at("x.bin")), rights(at("touched")));
        // Through the path used, so that FUSE forgets the names too.
        fs::remove(fs::path(folder) / "x.bin");
        fs::remove(fs::path(folder) / "touched");
      }
    }
  }
  ASSERT_EQ(std::system(("setfacl -b -k '" + work_.string() + "'").c_str()), 0);
}

TEST_F(ReplacedFile, AnAttributeThatCannotBeKeptIsAWarning) {
  if (on_windows()) GTEST_SKIP() << "POSIX attributes";
  if (geteuid() != 0) GTEST_SKIP() << "setting file capabilities needs the superuser";
  HEXNOTE_NEEDS_TOOL(have_access_list_tools(), "setfattr or getfattr is missing");
  // File capabilities, which only a privileged process may set: kept by the
  // superuser, and a warning for anyone else.
  const std::string capability = "setfattr -n security.capability -v 0x0100000200040000000000000000000000000000 " + at("x.bin");
  for (const bool as_other_user : {false, true}) {
    SCOPED_TRACE(as_other_user ? "as a user who is not root" : "as root");
    write("x.bin", "old");
    ASSERT_EQ(chown((work_ / "x.bin").c_str(), as_other_user ? 65534 : 0, as_other_user ? 65534 : 0), 0);
    ASSERT_EQ(std::system(capability.c_str()), 0);
    paste(expected_dump("x.bin", "new"));
    const Outcome outcome = run({}, {.as_other_user = as_other_user});
    EXPECT_EQ(read("x.bin"), "new");
    const std::string kept = shell("getfattr -n security.capability --only-values -e hex " + at("x.bin") + " 2>/dev/null");
    if (as_other_user) {
      expect_warning(outcome,
                     "hexnote: x.bin: rebuilt, but its extended attribute security.capability could not be kept "
                     "(Operation not permitted)");
      EXPECT_EQ(kept, "");
    } else {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_NE(kept, "");
    }
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(ReplacedFile, AnOwnerOrGroupThatCannotBeKeptIsAWarningAndWidensNothing) {
  if (on_windows()) GTEST_SKIP() << "POSIX owners";
  if (geteuid() != 0) GTEST_SKIP() << "a file of another owner and group needs the superuser";
  HEXNOTE_NEEDS_TOOL(have_access_list_tools(), "setfacl or getfacl is missing");
  // A user who may write a file of another owner or group, in a folder open
  // to all, cannot give the new file that owner or group: it becomes the
  // user's, and the user's group gets no more than everyone had.
  const struct {
    const char* what;
    int uid;
    int gid;
    const char* mode;
    const char* setup;  // on the file, "$f"
    const char* lost;
    const char* after;  // owner, group and mode
  } rows[] = {
      {"another owner and group", 0, 100, "676", "", "its owner (user 0) and its group (group 100)",
       "65534 65534 666"},
      {"the user's own file of another group", 65534, 100, "6764", "", "its group (group 100)", "65534 65534 4744"},
      {"another owner, an access list", 0, 100, "640", "setfacl -m u:65534:rw,g:5678:r \"$f\"",
       "its owner (user 0) and its group (group 100)", "65534 65534 660"},
      {"another owner, set-user-ID", 0, 65534, "4776", "", "its owner (user 0)", "65534 65534 776"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    write("x.bin", "old");
    ASSERT_EQ(chown((work_ / "x.bin").c_str(), row.uid, row.gid), 0);
    ASSERT_EQ(std::system(("f=" + at("x.bin") + "; chmod " + row.mode + " \"$f\"; " + row.setup).c_str()), 0);
    const bool member_could_write = may_write(4321, 65534, "x.bin");
    const bool member_could_read = std::system(("setpriv --reuid=4321 --regid=65534 --clear-groups test -r " +
                                                at("x.bin")).c_str()) == 0;
    paste(expected_dump("x.bin", "new"));
    expect_warning(run({}, {.as_other_user = true}),
                   std::string("hexnote: x.bin: rebuilt, but ") + row.lost +
                       " could not be kept (Operation not permitted)");
    EXPECT_EQ(read("x.bin"), "new");
    EXPECT_EQ(shell("stat -c '%u %g %a' " + at("x.bin")), std::string(row.after) + "\n");
    EXPECT_EQ(may_write(4321, 65534, "x.bin"), member_could_write) << "a member of the user's group";
    EXPECT_EQ(std::system(("setpriv --reuid=4321 --regid=65534 --clear-groups test -r " + at("x.bin")).c_str()) == 0,
              member_could_read);
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(ReplacedFile, AHardLinkedFileIsRebuiltApartAndSaysWhatItDidNotKeep) {
  if (on_windows()) GTEST_SKIP() << "POSIX owners and attributes";
  HEXNOTE_NEEDS_TOOL(have_access_list_tools(), "setfattr or getfattr is missing");
  // The new content cannot reach the other names without being written in
  // place, which an interrupted run would leave half done: the rebuilt name
  // becomes a file of its own. What a link may be planted to pass on (an
  // owner, a group, privileges) is not taken.
  const struct {
    const char* what;
    bool as_root;   // the run is the superuser's
    bool given_away;  // the file is another user's
    mode_t mode;
    bool capabilities;
    int links;      // the other names besides x.bin
    const char* after;  // owner and mode of the rebuilt file
    const char* warning;
  } rows[] = {
      {"the user's own file", false, false, 0644, false, 1, nullptr,
       "x.bin: rebuilt as a file of its own: its other name keeps the old content"},
      {"a user's notes rebuilt by the superuser", true, true, 0640, false, 2, "0 600",
       "x.bin: rebuilt as a file of its own: its 2 other names keep the old content, and its owner (user 65534) "
       "and its group (group 65534) were not kept"},
      {"another user's privileged program", true, true, 04755, true, 1, "0 755",
       "x.bin: rebuilt as a file of its own: its other name keeps the old content, and its owner (user 65534), its "
       "group (group 65534), its set-user-ID bit and its capabilities were not kept"},
      // The owner stays the same here: the other name alone keeps the bit
      // off the pasted content.
      {"the superuser's own privileged program", true, false, 04755, false, 1, "0 755",
       "x.bin: rebuilt as a file of its own: its other name keeps the old content, and its set-user-ID bit was not "
       "kept"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.as_root && geteuid() != 0) continue;  // giving files away and capabilities need the superuser
    write("x.bin", "old");
    const std::string file = (work_ / "x.bin").string();
    if (row.given_away) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
    if (row.capabilities) {
      ASSERT_EQ(std::system(("setfattr -n security.capability -v 0x0100000200040000000000000000000000000000 " +
                             at("x.bin")).c_str()),
                0);
    }
    for (int link = 1; link <= row.links; ++link) fs::create_hard_link(file, work_ / ("other" + std::to_string(link)));
    const std::string before = shell("stat -c '%u %g %a' " + at("other1"));
    paste(expected_dump("x.bin", "pasted"));
    expect_warning(run({}), std::string("hexnote: ") + row.warning);
    EXPECT_EQ(read("x.bin"), "pasted");
    if (row.after != nullptr) {
      EXPECT_EQ(shell("stat -c '%u %a' " + at("x.bin")), std::string(row.after) + "\n");
    }
    EXPECT_EQ(shell("getfattr -n security.capability " + at("x.bin") + " 2>/dev/null"), "");
    for (int link = 1; link <= row.links; ++link) {
      const std::string other = "other" + std::to_string(link);
      EXPECT_EQ(read(other), "old") << other;
      EXPECT_EQ(shell("stat -c '%u %g %a' " + at(other)), before) << other;
      fs::remove(work_ / other);
    }
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(ReplacedFile, ARunningProgramIsReplaced) {
  if (on_windows()) GTEST_SKIP() << "a running Windows program is tested apart";
  // Its file cannot be opened for writing while it runs; the rename leaves
  // the running program alone.
  fs::copy_file("/bin/sleep", work_ / "prog");
  const pid_t running = fork();
  if (running == 0) {
    execl((work_ / "prog").c_str(), "prog", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(running, 0);
  // Started once its file is mapped.
  for (int i = 0; i < 2000 && shell("cat /proc/" + std::to_string(running) + "/comm") != "prog\n"; ++i) usleep(1000);
  paste(expected_dump("prog", "#!/bin/sh\n"));
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read("prog"), "#!/bin/sh\n");
  EXPECT_EQ(kill(running, 0), 0) << "the running program ended";
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  EXPECT_EQ(listing(), std::set<std::string>{"prog"});
}

TEST_F(ReplacedFile, ARunningWindowsProgramStaysAsTheBackupUntilTheNextRun) {
  if (!on_windows()) GTEST_SKIP() << "Windows programs";
  const auto windows = [](const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) c = c == '/' ? '\\' : c;
    return text;
  };
  const struct {
    const char* what;
    bool folder_at_backup;  // one that will not go, at the backup's name
    const char* stays_as;
    const char* then;
  } rows[] = {
      {"the backup's name free", false, ".jgethexdump.txt.old", "the next run removes it"},
      {"a folder at the backup's name", true, ".jgethexdump.txt.old-1", "remove it once the program has ended"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.folder_at_backup) make_folder(".jgethexdump.txt.old");
    // The program hexnote.exe itself, waiting in its editor: a running
    // program cannot be removed, only renamed.
    fs::copy_file(std::getenv("HEXNOTE_WINDOWS_EXE"), work_ / "prog.exe", fs::copy_options::overwrite_existing);
    write("a.txt", "a");
    hold_editor("jputhexdump.txt");
    const fs::path ended = root_ / "ended";
    fs::remove(ended);
    const std::string command = "cd '" + work_.string() + "' && (WINEPATH='" + windows(bin_) +
                                "' HEXNOTE_EDITOR_STATE='" + windows(state_) +
                                "' wine prog.exe a.txt > /dev/null 2>&1; touch '" + ended.string() + "') &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    wait_until_editor_holds();
    paste(expected_dump("prog.exe", "new"));
    expect_warning(run({}), std::string("hexnote: prog.exe: rebuilt, but the file it replaced stays as ") +
                                row.stays_as + " while it is in use (a running program); " + row.then);
    EXPECT_EQ(read("prog.exe"), "new");
    release_editor();
    for (int i = 0; i < 300 && !fs::exists(ended); ++i) usleep(100000);
    ASSERT_TRUE(fs::exists(ended)) << "the program did not end";
    fs::remove(state_ / "paste");
    paste(expected_dump("y.bin", "next"));
    const Outcome next = run({});
    EXPECT_EQ(next.status, 0) << next.err;
    std::set<std::string> expected{"a.txt", "prog.exe", "y.bin"};
    if (row.folder_at_backup) expected.insert({".jgethexdump.txt.old/", row.stays_as});
    EXPECT_EQ(listing(), expected);
    fs::remove_all(work_);
    fs::create_directory(work_);
  }
}

TEST_F(ReplacedFile, AFailedReplacementLeavesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "an immutable file needs the superuser";
  write("x.bin", "old");
  // Not even the superuser may rename an immutable file: the replacement
  // fails only once the new content is complete.
  if (std::system(("chattr +i " + at("x.bin") + " 2> /dev/null").c_str()) != 0) {
    GTEST_SKIP() << "the test folder's file system has no immutable files";
  }
  paste(expected_dump("x.bin", "new"));
  const Outcome outcome = run({});
  ASSERT_EQ(std::system(("chattr -i " + at("x.bin")).c_str()), 0);
  expect_failure(outcome, on_windows() ? "x.bin: Permission denied" : "x.bin: Operation not permitted");
  EXPECT_EQ(read("x.bin"), "old");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(ReplacedFile, AKilledRebuildLeavesNothingAfterTheNextRun) {
  // Large enough that the rebuild is still under way when the kill comes.
  write("x.bin", "old");
  paste(expected_dump("x.bin", random_bytes(32 << 20, 3)));
  Started started = start({});
  ASSERT_TRUE(wait_for_rebuild(started));
  ASSERT_EQ(kill(-started.pid, SIGKILL), 0);
  const Outcome killed = finish(started);
  ASSERT_NE(killed.status, 0) << "the rebuild ended before the kill";
  EXPECT_EQ(read("x.bin"), "old");
  if (!on_windows()) {
    // The new content had no name: the exchange file in its private folder
    // and its lock are all that is left.
    EXPECT_EQ(listing(), (std::set<std::string>{".jgethexdump.txt.lock", ".jgethexdump.txt.d/",
                                                 ".jgethexdump.txt.d/jgethexdump.txt", "x.bin"}));
  }
  paste(expected_dump("y.bin", "next"));
  const Outcome next = run({});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(read("x.bin"), "old");
  EXPECT_EQ(listing(), (std::set<std::string>{"x.bin", "y.bin"}));
}

TEST_F(ReplacedFile, TheNewContentOfAFileInAPrivateSubfolderNeverLeavesIt) {
  if (on_windows()) GTEST_SKIP() << "POSIX folder permissions";
  HEXNOTE_NEEDS_TOOL(have("strace"), "strace is missing");
  // The subfolder keeps others away from a file they could read by its own
  // permissions: its new content has those permissions once complete, so it
  // must not wait for its rename in the shared folder, not even when the
  // run is killed right there.
  make_folder("private");
  ASSERT_EQ(chmod((work_ / "private").c_str(), 0700), 0);
  write("private/x.bin", "old");
  ASSERT_EQ(chmod((work_ / "private/x.bin").c_str(), 0644), 0);
  const fs::path killed_at_rename = root_ / "killed_at_rename";
  std::ofstream(killed_at_rename) << "#!/bin/sh\nexec strace -o /dev/null -e trace=rename -e inject=rename:signal=KILL '"
                                   << std::getenv("HEXNOTE_BINARY") << "' \"$@\"\n";
  fs::permissions(killed_at_rename, fs::perms::owner_all);
  paste(expected_dump("private/x.bin", "new"));
  const Outcome killed = run({}, {.binary = killed_at_rename.string()});
  ASSERT_NE(killed.status, 0) << "not killed";
  EXPECT_EQ(read("private/x.bin"), "old");
  std::set<std::string> shared;
  for (const auto& entry : fs::directory_iterator(work_)) shared.insert(entry.path().filename().string());
  EXPECT_EQ(shared, (std::set<std::string>{".jgethexdump.txt.lock", ".jgethexdump.txt.d", "private"}));
}

TEST_F(ReplacedFile, WhatStandsAtAWorkingNameIsClearedOnlyWhenItIsTheUsersFile) {
  const struct {
    const char* what;
    bool cleared;
    bool posix_only;  // links and owners the Windows build cannot tell
    bool needs_root;
    void (*plant)(const fs::path& at, const fs::path& victim);
  } plants[] = {
      {"a file the user's killed run left", true, false, false,
       [](const fs::path& at, const fs::path&) { std::ofstream(at) << "half"; }},
      {"a link to a file elsewhere", false, true, false,
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"a folder", false, false, false, [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"another user's file", false, true, true,
       [](const fs::path& at, const fs::path&) {
         std::ofstream(at) << "theirs";
         if (chown(at.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
       }},
  };
  // The new content's name while it is written, and the replaced file's on
  // its way out.
  for (const char* name : {".jgethexdump.txt.part", ".jgethexdump.txt.old"}) {
    const fs::path working = work_ / name;
    for (const auto& plant : plants) {
      if ((plant.posix_only && on_windows()) || (plant.needs_root && geteuid() != 0)) continue;
      SCOPED_TRACE(std::string(plant.what) + " at " + name);
      const fs::path victim = root_ / "victim";
      std::ofstream(victim) << "victim";
      plant.plant(working, victim);
      write("x.bin", "old");
      paste(expected_dump("x.bin", "new"));
      const Outcome outcome = run({});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(read("x.bin"), "new");
      EXPECT_EQ(fs::exists(fs::symlink_status(working)), !plant.cleared);
      std::set<std::string> left;
      for (const auto& entry : fs::directory_iterator(work_)) left.insert(entry.path().filename().string());
      left.erase("x.bin");
      left.erase(name);
      EXPECT_EQ(left, std::set<std::string>{}) << "what else the run left";
      std::ifstream kept(victim);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "victim");
      fs::remove_all(working);
      fs::remove(work_ / "x.bin");
    }
  }
}

// A run cut off between moving the replaced file aside and putting the new
// content in its place leaves both, and the target's name holds neither:
// each may be the only copy of a file.
TEST_F(ReplacedFile, BothWorkingFilesOfACutOffReplacementAreKept) {
  write(".jgethexdump.txt.part", "new content");
  write(".jgethexdump.txt.old", "old content");
  write("jgethexdump.txt", "the text pasted for them");
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome),
            std::vector<std::string>{"hexnote: .jgethexdump.txt.old: left with the new content beside it by a run cut off "
                                     "while it replaced a file; keep the one you want, remove the other, then run "
                                     "hexnote again"});
  EXPECT_TRUE(editor_calls().empty());
  EXPECT_EQ(listing(), (std::set<std::string>{".jgethexdump.txt.old", ".jgethexdump.txt.part", "jgethexdump.txt"}));
  EXPECT_EQ(read(".jgethexdump.txt.part"), "new content");
  EXPECT_EQ(read(".jgethexdump.txt.old"), "old content");
  EXPECT_EQ(read("jgethexdump.txt"), "the text pasted for them");
}

}  // namespace
}  // namespace hexnote::testing

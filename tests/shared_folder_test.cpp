// hexnote in a folder that others can write to: what stands at an exchange
// name is never written or read through, exchange files are private, one run
// per exchange name, interrupted runs leave nothing behind, and a replaced
// file keeps what the user set on it.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class SharedFolder : public EndToEnd {
 protected:
  // A victim outside the run's folder that a planted link points to.
  std::string victim_path() const { return (root_ / "victim").string(); }
  std::string victim() const { return read_file(victim_path()); }

  // Runs put mode on x.bin or get mode with a paste of x.bin; gives the
  // exchange name the mode uses.
  Outcome run_mode(bool put) {
    if (put) {
      write("x.bin", "put me");
      return run({"x.bin"});
    }
    paste(expected_dump("x.bin", "got me"));
    return run({});
  }

  mode_t mode_of(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(lstat((work_ / name).c_str(), &info), 0) << name;
    return info.st_mode & 07777;
  }
};

const char* exchange_of(bool put) { return put ? "jputhexdump.txt" : "jgethexdump.txt"; }

TEST_F(SharedFolder, WhatStandsAtTheExchangeNameIsRemovedNeverFollowed) {
  const struct {
    const char* what;
    bool posix_only;  // links and special files are made here only for POSIX
    void (*plant)(const fs::path& at, const fs::path& victim);
  } plants[] = {
      {"a link to a file elsewhere", true,
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"a dangling link", true,
       [](const fs::path& at, const fs::path& victim) {
         fs::remove(victim);
         fs::create_symlink(victim, at);
       }},
      {"a hard link", true, [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); }},
      {"a pipe", true, [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
      {"a stale exchange file", false,
       [](const fs::path& at, const fs::path&) { std::ofstream(at) << "stale text\n"; }},
  };
  for (const bool put : {true, false}) {
    for (const auto& plant : plants) {
      if (plant.posix_only && on_windows()) continue;
      SCOPED_TRACE(std::string(exchange_of(put)) + ": " + plant.what);
      std::ofstream(victim_path()) << "victim";
      plant.plant(work_ / exchange_of(put), victim_path());
      const bool victim_existed = fs::exists(victim_path());
      const Outcome outcome = run_mode(put);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(seen(), put ? expected_dump("x.bin", "put me") : "");
      EXPECT_EQ(fs::exists(victim_path()), victim_existed);
      if (victim_existed) {
        EXPECT_EQ(victim(), "victim");
      }
      EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
      fs::remove(work_ / "x.bin");
      fs::remove(state_ / "paste");
    }
  }
}

TEST_F(SharedFolder, AFolderAtTheExchangeNameIsAnError) {
  for (const bool put : {true, false}) {
    SCOPED_TRACE(exchange_of(put));
    make_folder(exchange_of(put));
    expect_failure(run_mode(put), std::string(exchange_of(put)) + ": Is a directory");
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_TRUE(fs::is_directory(work_ / exchange_of(put)));
    fs::remove(work_ / exchange_of(put));
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(SharedFolder, ExchangeFilesArePrivate) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  for (const bool put : {true, false}) {
    SCOPED_TRACE(exchange_of(put));
    const Outcome outcome = run_mode(put);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(seen_mode(), "600");
  }
}

TEST_F(SharedFolder, ASecondRunOnTheSameExchangeNameIsRefused) {
  // Also when, while the editor is open, a cleaner removes the lock file or
  // another program puts a file of its own there; the editor may have saved
  // by putting a new file in the exchange file's place. And in a folder
  // that the runs may write but not read, which they cannot lock.
  enum class Lock { kKept, kRemoved, kReplaced };
  constexpr fs::perms kDrop = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
  for (const bool drop_folder : {false, true}) {
    if (drop_folder && on_windows()) continue;
    const RunOptions options{.as_other_user = drop_folder};
    for (const bool put : {true, false}) {
      for (const Lock lock : {Lock::kKept, Lock::kRemoved, Lock::kReplaced}) {
        for (const bool saved_by_rename : {false, true}) {
          // A Windows lock file open without sharing cannot be removed; wine
          // lets Linux remove it all the same.
          if (on_windows() && lock != Lock::kKept) continue;
          // An empty lock file of the user's own, unlocked, beside a file
          // no run locks is what a killed run leaves, and is taken over.
          if (drop_folder && lock == Lock::kReplaced && saved_by_rename && geteuid() != 0) continue;
          const std::string exchange = exchange_of(put);
          SCOPED_TRACE(exchange + (drop_folder ? ", in a drop folder" : "") +
                       (lock == Lock::kRemoved ? ", lock removed" : "") + (lock == Lock::kReplaced ? ", lock replaced" : "") +
                       (saved_by_rename ? ", saved by a rename" : ""));
          const std::vector<std::string> args = put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{};
          write("x.bin", "first");
          if (!put) paste(expected_dump("x.bin", "first run's"));
          if (drop_folder) {
            // The other user's own file, which that user's run may replace.
            if (geteuid() == 0) {
              ASSERT_EQ(::chown((work_ / "x.bin").c_str(), 65534, 65534), 0);
            }
            fs::permissions(work_, kDrop);
          }
          hold_editor();
          Started first = start(args, options);
          wait_until_editor_holds();
          // The editor is given the exchange file in the run's private folder.
          const std::string inside = "." + exchange + ".d/" + exchange;
          const std::string exchange_text = read(inside);
          if (saved_by_rename) {
            write("." + exchange + ".d/saved.tmp", exchange_text);
            // The user's editor saves the user's own file.
            if (drop_folder && geteuid() == 0) {
              ASSERT_EQ(::chown((work_ / ("." + exchange + ".d/saved.tmp")).c_str(), 65534, 65534), 0);
            }
            fs::rename(work_ / ("." + exchange + ".d/saved.tmp"), work_ / inside);
          }
          if (lock != Lock::kKept) fs::remove(work_ / ("." + exchange + ".lock"));
          if (lock == Lock::kReplaced) write("." + exchange + ".lock", "");

          // The run holds its private folder, whatever the editor did to
          // the file in it, and whatever became of the lock.
          expect_failure(run(args, options), "another hexnote run is using " + exchange + " in this folder");
          EXPECT_EQ(read(inside), exchange_text);
          EXPECT_EQ(read("x.bin"), "first");

          release_editor();
          const Outcome outcome = finish(first);
          fs::permissions(work_, fs::perms::all);
          EXPECT_EQ(outcome.status, 0) << outcome.err;
          EXPECT_EQ(read("x.bin"), put ? "first" : "first run's");
          EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
          fs::remove(state_ / "paste");
          fs::remove(work_ / "x.bin");
        }
      }
    }
  }
}

TEST_F(SharedFolder, PutAndGetRunsInOneFolderDoNotMeet) {
  write("out.bin", "going out");
  hold_editor("jputhexdump.txt");
  Started put = start({"out.bin"});
  wait_until_editor_holds();
  paste(expected_dump("in.bin", "coming in"));
  const Outcome got = run({});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read("in.bin"), "coming in");
  release_editor();
  EXPECT_EQ(finish(put).status, 0);
  EXPECT_EQ(listing(), (std::set<std::string>{"in.bin", "out.bin"}));
}

TEST_F(SharedFolder, ADumpNamingAnExchangeFileOrALockIsRefused) {
  // Each lives only as long as its run: a file rebuilt in its place would
  // be removed with it, by this run or by the next put run.
  // In another folder, a run there would take it for its own.
  make_folder("keep");
  std::vector<std::string> names = {"jputhexdump.txt", "jgethexdump.txt", ".jputhexdump.txt.lock",
                                    ".jgethexdump.txt.lock", "./jputhexdump.txt", "././.jputhexdump.txt.lock",
                                    "keep/jgethexdump.txt", "keep/.jputhexdump.txt.lock", "keep/.jgethexdump.txt.old"};
  if (on_windows()) names.insert(names.end(), {"JPUTHEXDUMP.TXT", ".\\jputhexdump.txt", "keep\\.JGETHEXDUMP.TXT.LOCK"});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    paste(expected_dump(name, "not hexnote's"));
    expect_failure(run({}), name + ": refused: this is ");
    EXPECT_EQ(listing(), std::set<std::string>{"keep/"});
  }
}

TEST_F(SharedFolder, PutModeRefusesToCarryTheNamesGetModeRefuses) {
  make_folder("keep");
  const struct {
    const char* name;
    const char* reason;
  } rows[] = {
      {"keep/jgethexdump.txt", "refused: this is an exchange file of hexnote's"},
      {"keep/jputhexdump.txt", "refused: this is an exchange file of hexnote's"},
      {"keep/.jgethexdump.txt.lock", "refused: this is the lock of an exchange file of hexnote's"},
      {"keep/.jputhexdump.txt.lock", "refused: this is the lock of an exchange file of hexnote's"},
      {"jgethexdump.txt", "refused: this is an exchange file of hexnote's"},
      {"keep/.jgethexdump.txt.part", "refused: this is a working file of hexnote's"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    write(row.name, "someone's");
    expect_failure(run({row.name}), std::string(row.name) + ": " + row.reason);
    EXPECT_EQ(read(row.name), "someone's");
    EXPECT_TRUE(editor_calls().empty());
    fs::remove(work_ / row.name);
  }
  if (on_windows()) {
    // Carried as the file system spells it.
    write("keep/jgethexdump.txt", "someone's");
    expect_failure(run({"keep\\JGETHEXDUMP.TXT"}), "keep\\JGETHEXDUMP.TXT: refused: this is an exchange file of hexnote's");
  }
}

TEST_F(SharedFolder, AFolderLinkOfAnotherUserIsNotFollowed) {
  if (on_windows()) GTEST_SKIP() << "wine shows POSIX links as plain folders";
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs the superuser";
  const fs::path outside = root_ / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "keys") << "old";
  fs::create_directory_symlink(outside, work_ / "docs");
  // Another user's link: refused, nothing written where it points.
  ASSERT_EQ(lchown((work_ / "docs").c_str(), 65534, 65534), 0);
  paste(expected_dump("docs/keys", "planted"));
  expect_failure(run({}), "docs: refused: a link to a folder that another user made");
  EXPECT_EQ(read_file(outside / "keys"), "old");
  // The user's own link is the user's choice.
  ASSERT_EQ(lchown((work_ / "docs").c_str(), 0, 0), 0);
  const Outcome own = run({});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(read_file(outside / "keys"), "planted");
}

TEST_F(SharedFolder, AFolderSwappedForALinkDuringTheRunLeadsNowhere) {
  if (on_windows()) GTEST_SKIP() << "wine shows POSIX links as plain folders";
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs the superuser";
  // Another user swaps a folder of the pasted name with a link of theirs,
  // over and over, while the run checks and then writes.
  const fs::path outside = root_ / "outside";
  fs::create_directory(outside);
  fs::create_directory(work_ / "sub");
  fs::create_directory_symlink(outside, work_ / "subl");
  ASSERT_EQ(lchown((work_ / "subl").c_str(), 65534, 65534), 0);
  // A process of its own, doing nothing but the swap: a thread would hold
  // locks that the runs' forks then wait for.
  const std::string folder = (work_ / "sub").string();
  const std::string link = (work_ / "subl").string();
  const pid_t swapper = fork();
  if (swapper == 0) {
    for (;;) renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
  }
  ASSERT_GT(swapper, 0);
  paste(expected_dump("sub/pwned", "planted"));
  int rebuilt = 0;
  for (int i = 0; i < 40; ++i) {
    const Outcome outcome = run({});
    if (outcome.status == 0) ++rebuilt;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_TRUE(fs::is_empty(outside)) << "a file was written through the link";
  // Wherever the real folder is now, it holds the rebuilt file at most, and
  // no temporary file.
  const fs::path real = fs::is_symlink(work_ / "sub") ? work_ / "subl" : work_ / "sub";
  for (const auto& entry : fs::directory_iterator(real)) EXPECT_EQ(entry.path().filename(), "pwned");
  EXPECT_EQ(fs::exists(real / "pwned"), rebuilt > 0);
}

TEST_F(SharedFolder, ALockFileOfAnotherUserIsMadeAnew) {
  if (on_windows()) GTEST_SKIP() << "the Windows lock goes with its process";
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the superuser";
  // That user could move it away while a run holds it and let a second run
  // in.
  const fs::path lock = work_ / ".jgethexdump.txt.lock";
  std::ofstream(lock) << "";
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  paste(expected_dump("x.bin", "new"));
  hold_editor();
  Started started = start({});
  wait_until_editor_holds();
  struct stat held {};
  ASSERT_EQ(lstat(lock.c_str(), &held), 0);
  EXPECT_EQ(held.st_uid, 0u);
  release_editor();
  const Outcome outcome = finish(started);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(SharedFolder, AFileSizeLimitIsAFailureThatLeavesNothing) {
  if (on_windows()) GTEST_SKIP() << "file size limits are POSIX";
  // Started from a shell with a limit, SIGXFSZ would end the run at once.
  write("big.bin", random_bytes(1 << 20, 9));
  const std::string command = "cd '" + work_.string() + "' && PATH='" + bin_.string() + ":'\"$PATH\" HEXNOTE_EDITOR_STATE='" +
                              state_.string() + "' sh -c 'ulimit -S -f 100; exec \"$0\" big.bin' '" +
                              std::getenv("HEXNOTE_BINARY") + "' 2> '" + (root_ / "err").string() + "'";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(root_ / "err"), "hexnote: jputhexdump.txt: File too large\n");
  EXPECT_EQ(listing(), std::set<std::string>{"big.bin"});
}

TEST_F(SharedFolder, AFileOfTheUsersAtALocksNameIsLeftAlone) {
  // hexnote's locks are empty; one with content is the user's own file.
  write(".jputhexdump.txt.lock", "precious");
  write("x.bin", "data");
  expect_failure(run({"x.bin"}), ".jputhexdump.txt.lock: a file of this name, not hexnote's, stands where");
  expect_failure(run({".jputhexdump.txt.lock"}), "this is the exchange file's lock");
  EXPECT_EQ(read(".jputhexdump.txt.lock"), "precious");
  EXPECT_EQ(listing(), (std::set<std::string>{".jputhexdump.txt.lock", "x.bin"}));
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(SharedFolder, AnotherUsersFileThatCannotBeRemovedIsNamedAsSuch) {
  if (on_windows()) GTEST_SKIP() << "owners decide removal on POSIX systems";
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the superuser";
  // A shared folder where only a file's owner may remove it, holding what
  // another user's run left; the run here is not that user's.
  fs::permissions(work_, fs::perms::all | fs::perms::sticky_bit);
  for (const bool put : {true, false}) {
    for (const bool lock : {false, true}) {
      // Built by append: g++ 12 warns falsely of overlap in "." + string.
      std::string left = lock ? "." : "";
      left.append(exchange_of(put));
      if (lock) left.append(".lock");
      SCOPED_TRACE(left);
      write(left, "");
      ASSERT_EQ(chmod((work_ / left).c_str(), 0600), 0);
      write("x.bin", "mine");
      paste(expected_dump("x.bin", "theirs"));
      expect_failure(run(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{}, {.as_other_user = true}),
                     left + ": belongs to another user; run hexnote in a folder of your own");
      EXPECT_EQ(listing(), (std::set<std::string>{left, "x.bin"}));
      EXPECT_TRUE(editor_calls().empty());
      fs::remove(work_ / left);
    }
  }
}

TEST_F(SharedFolder, AnotherUsersFileInAStickyFolderIsNotReplaced) {
  if (on_windows()) GTEST_SKIP() << "POSIX owners";
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs the superuser";
  // A folder such as /tmp, where anyone may take a name first: a file put in
  // the place of another user's would go to that user (the kernel refuses
  // opening such a file to create it, for the superuser too).
  const struct {
    const char* what;
    bool as_other_user;  // the run is user 65534's, else the superuser's
    uid_t file_owner;
    uid_t folder_owner;
    mode_t mode;
    bool replaced;
  } rows[] = {
      {"a file planted for the superuser", false, 65534, 0, 0600, false},
      {"a neighbour's file that anyone may write", true, 4321, 0, 0666, false},
      {"a file of the folder's owner", false, 65534, 65534, 0600, true},
      {"the user's own file", true, 65534, 0, 0600, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(chown(work_.c_str(), row.folder_owner, row.folder_owner), 0);
    fs::permissions(work_, fs::perms::all | fs::perms::sticky_bit);
    write("x.bin", "");
    ASSERT_EQ(chown((work_ / "x.bin").c_str(), row.file_owner, row.file_owner), 0);
    ASSERT_EQ(chmod((work_ / "x.bin").c_str(), row.mode), 0);
    paste(expected_dump("x.bin", "secret"));
    const Outcome outcome = run({}, {.as_other_user = row.as_other_user});
    struct stat after {};
    ASSERT_EQ(lstat((work_ / "x.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, row.file_owner);
    if (row.replaced) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(read("x.bin"), "secret");
    } else {
      expect_failure(outcome, "hexnote: x.bin: belongs to another user; run hexnote in a folder of your own");
      EXPECT_EQ(read("x.bin"), "");
    }
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::remove(work_ / "x.bin");
  }
  ASSERT_EQ(chown(work_.c_str(), 0, 0), 0);
}

TEST_F(SharedFolder, AFolderThatMayBeWrittenButNotReadTakesTheFileUnwarned) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  // A drop folder: others may put files in, not list them, so it cannot be
  // opened to be synced either. Its owner, and the superuser, could read it:
  // the run is another user's.
  constexpr fs::perms kDrop = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
  make_folder("drop");
  for (const std::string name : {"x.bin", "drop/x.bin"}) {
    SCOPED_TRACE(name);
    const fs::path drop = name == "x.bin" ? work_ : work_ / "drop";
    paste(expected_dump(name, "dropped"));
    fs::permissions(drop, kDrop);
    const Outcome outcome = run({}, {.as_other_user = true});
    fs::permissions(drop, fs::perms::all);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read(name), "dropped");
    fs::remove(work_ / name);
    EXPECT_EQ(listing(), std::set<std::string>{"drop/"});
  }
}

TEST_F(SharedFolder, ALockLeftByAKilledRunIsTakenOver) {
  if (on_windows()) GTEST_SKIP() << "the Windows lock goes with its process";
  std::ofstream(work_ / ".jgethexdump.txt.lock") << "";
  std::ofstream(work_ / "jgethexdump.txt") << "left by a killed run";
  paste(expected_dump("x.bin", "new"));
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read("x.bin"), "new");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

// The host name that both builds put in their lock files here: wine gives
// Windows programs the Linux host's name.
std::string this_host() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// A lock file's record of a run, as hexnote writes one.
std::string lock_record(const std::string& system, const std::string& host, const std::string& process,
                        const std::string& start) {
  return "hexnote lock\nsystem " + system + "\nhost " + host + "\nprocess " + process + "\nstart " + start + "\n";
}

TEST_F(SharedFolder, ALockFileNamingARunThatMayLiveIsLeftAlone) {
  if (on_windows() && geteuid() != 0) GTEST_SKIP() << "wine's files in a folder of root's";
  // Left by a run that the lock did not reach: on another machine, or of
  // the other build; or by a run that has ended on this host.
  const std::string own_system = on_windows() ? "windows" : "linux";
  const std::string other_system = on_windows() ? "linux" : "windows";
  // No process has this number, on either system.
  const std::string no_process = "4294967000";
  const struct {
    const char* what;
    std::string record;
    const char* host;  // the host the refusal names; null: taken over
  } rows[] = {
      {"another host's run", lock_record(own_system, "elsewhere.example", "1", "5"), "elsewhere.example"},
      {"the other build's run on this host", lock_record(other_system, this_host(), "1", "5"), ""},
      {"an ended run of this host's", lock_record(own_system, this_host(), no_process, "5"), nullptr},
      // The test's own process, which started later.
      {"an ended run of this host's whose number is in use again",
       lock_record(own_system, this_host(), std::to_string(getpid()), "a start long ago"), nullptr},
  };
  for (const auto& row : rows) {
    // The test's process is no Windows process.
    if (on_windows() && &row == &rows[3]) continue;
    for (const bool put : {true, false}) {
      SCOPED_TRACE(std::string(exchange_of(put)) + ": " + row.what);
      const std::string exchange = exchange_of(put);
      const std::string lock = "." + exchange + ".lock";
      write(lock, row.record);
      write(exchange, "what that run's editor saved");
      write("x.bin", "mine");
      paste(expected_dump("x.bin", "theirs"));
      const Outcome outcome = run(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
      if (row.host == nullptr) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read("x.bin"), put ? "mine" : "theirs");
        EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
      } else {
        const std::string host = *row.host ? row.host : this_host();
        expect_failure(outcome, exchange + ": another hexnote run, on " + host + ", may be using " + exchange +
                                    "; remove " + lock + " if none is");
        EXPECT_EQ(read(lock), row.record);
        EXPECT_EQ(read(exchange), "what that run's editor saved");
        EXPECT_EQ(read("x.bin"), "mine");
        EXPECT_TRUE(editor_calls().empty());
      }
      for (const std::string& name : {lock, exchange, std::string("x.bin")}) fs::remove(work_ / name);
      fs::remove(state_ / "paste");
    }
  }
}

TEST_F(SharedFolder, ARunThroughAnotherFileSystemLeavesALiveRunsFilesAlone) {
  HEXNOTE_NEEDS_SECOND_PATH();
  const SecondPath second(work_, root_ / "through");
  ASSERT_TRUE(second.mounted()) << "bindfs could not mount the folder";
  for (const bool put : {true, false}) {
    SCOPED_TRACE(exchange_of(put));
    const std::string exchange = exchange_of(put);
    const std::vector<std::string> args = put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{};
    write("x.bin", "first");
    if (!put) paste(expected_dump("x.bin", "first run's"));
    hold_editor();
    Started first = start(args);
    wait_until_editor_holds();
    const std::string saved = read(exchange);
    fs::remove(state_ / "paste");
    if (!put) paste(expected_dump("x.bin", "second run's"));
    expect_failure(run(args, {.folder = (root_ / "through").string()}),
                   exchange + ": another hexnote run, on " + this_host() + ", may be using " + exchange + "; remove ." +
                       exchange + ".lock if none is");
    EXPECT_EQ(read(exchange), saved);
    EXPECT_EQ(read("x.bin"), "first");
    release_editor();
    const Outcome outcome = finish(first);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read("x.bin"), put ? "first" : "first run's");
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::remove(work_ / "x.bin");
    fs::remove(state_ / "paste");
  }
}

TEST_F(SharedFolder, WhatStandsInTheWayIsNamedWithWhatToDo) {
  // Names anyone may make where a run wants its own, or a name that leads
  // to the run's own file: the message says what it is, and the run leaves
  // it as it is.
  const struct {
    const char* what;
    bool posix_only;
    void (*plant)(const fs::path& work);
    bool put;
    const char* line;  // null: the run does its work
  } rows[] = {
      {"a folder at the lock's name", false, [](const fs::path& work) { fs::create_directory(work / ".jgethexdump.txt.lock"); },
       false,
       "hexnote: .jgethexdump.txt.lock: a folder of this name stands where the exchange file's lock goes; move it "
       "away"},
      {"a folder at put mode's lock name", false,
       [](const fs::path& work) { fs::create_directory(work / ".jputhexdump.txt.lock"); }, true,
       "hexnote: .jputhexdump.txt.lock: a folder of this name stands where the exchange file's lock goes; move it "
       "away"},
      {"a socket at the lock's name, which no run can lock", true,
       [](const fs::path& work) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (work / ".jgethexdump.txt.lock").c_str());
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       false, nullptr},
      {"an empty lock file that may not be written", true,
       [](const fs::path& work) {
         std::ofstream(work / ".jgethexdump.txt.lock") << "";
         fs::permissions(work / ".jgethexdump.txt.lock", fs::perms::owner_read);
       },
       false, nullptr},
      {"a link to the exchange file as the target", true,
       [](const fs::path& work) { fs::create_symlink(".jgethexdump.txt.d/jgethexdump.txt", work / "x.bin"); }, false,
       "hexnote: x.bin: refused: this is a link to an exchange file of hexnote's"},
      {"a link to the lock as the target", true,
       [](const fs::path& work) { fs::create_symlink(".jgethexdump.txt.lock", work / "x.bin"); }, false,
       "hexnote: x.bin: refused: this is a link to the lock of an exchange file of hexnote's"},
  };
  for (const auto& row : rows) {
    if (row.posix_only && on_windows()) continue;
    SCOPED_TRACE(row.what);
    row.plant(work_);
    const std::set<std::string> before = listing();
    if (row.put) write("y.bin", "data");
    paste(expected_dump("x.bin", "pasted"));
    const Outcome outcome = run(row.put ? std::vector<std::string>{"y.bin"} : std::vector<std::string>{});
    if (row.line == nullptr) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(read("x.bin"), "pasted");
    } else {
      expect_failure(outcome, row.line);
      EXPECT_EQ(error_lines(outcome), std::vector<std::string>{row.line});
      // A lock is taken before the editor starts; a target is known after.
      if (std::string_view(row.line).find(".lock: ") != std::string_view::npos) {
        EXPECT_TRUE(editor_calls().empty());
      }
      std::set<std::string> left = before;
      if (row.put) left.insert("y.bin");
      EXPECT_EQ(listing(), left);
    }
    fs::remove_all(work_ / ".jgethexdump.txt.lock");
    fs::remove_all(work_ / ".jputhexdump.txt.lock");
    for (const char* name : {"x.bin", "y.bin"}) fs::remove(work_ / name);
    fs::remove(state_ / "paste");
  }
}

TEST_F(SharedFolder, ASocketInPlaceOfTheSavedFileIsNamedAsOne) {
  if (on_windows()) GTEST_SKIP() << "POSIX sockets";
  paste(expected_dump("x.bin", "pasted"));
  hold_editor();
  Started started = start({});
  wait_until_editor_holds();
  const fs::path exchange = work_ / ".jgethexdump.txt.d" / "jgethexdump.txt";
  fs::remove(exchange);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", exchange.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
  release_editor();
  expect_failure(finish(started), "hexnote: jgethexdump.txt: not a regular file (a socket)");
  EXPECT_FALSE(exists("x.bin"));
}

// A small ext4 file system in a file, mounted in the test's folder for
// folder attributes that not every file system has; unmounted when done.
class Ext4Image {
 public:
  Ext4Image(const fs::path& image, const fs::path& at) : at_(at) {
    fs::create_directory(at);
    const std::string command = "truncate -s 4M '" + image.string() + "' && mkfs.ext4 -q '" + image.string() +
                                "' && mount -o loop '" + image.string() + "' '" + at.string() + "' 2> /dev/null";
    mounted_ = std::system(command.c_str()) == 0;
    if (mounted_) fs::permissions(at, fs::perms::all);
  }
  ~Ext4Image() {
    if (!mounted_) return;
    if (std::system(("umount '" + at_.string() + "'").c_str()) != 0) ADD_FAILURE() << "could not unmount " << at_;
  }
  Ext4Image(const Ext4Image&) = delete;
  Ext4Image& operator=(const Ext4Image&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(SharedFolder, AnAppendOnlyFolderIsRefusedBeforeAnythingIsMade) {
  if (on_windows()) GTEST_SKIP() << "a Linux folder attribute";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system and making a folder append-only need the superuser";
  HEXNOTE_NEEDS_TOOL(std::system("command -v mkfs.ext4 > /dev/null && command -v chattr > /dev/null") == 0,
                     "mkfs.ext4 or chattr is missing (package e2fsprogs)");
  // Files may be added there, but none removed or renamed: each run would
  // leave its exchange file and lock, and the rebuilt file's new content,
  // for the next one to fail on.
  const Ext4Image image(root_ / "ext4.img", root_ / "ext4");
  if (!image.mounted()) GTEST_SKIP() << "no loop device to mount a file system image on";
  const fs::path disk = root_ / "ext4";
  fs::create_directory(disk / "append");
  fs::permissions(disk / "append", fs::perms::all);
  std::ofstream(disk / "append" / "x.bin") << "old";
  ASSERT_EQ(std::system(("chattr +a '" + (disk / "append").string() + "'").c_str()), 0);
  const std::string refusal = "the folder is append-only (chattr +a): files there can be added but not removed or "
                              "replaced";
  const struct {
    const char* what;
    bool put;
    std::string folder;  // where the run starts
    const char* pasted_name;
    std::string line;
  } rows[] = {
      {"put mode in the folder", true, (disk / "append").string(), "",
       "hexnote: " + (disk / "append").string() + ": " + refusal + "; run hexnote in another folder"},
      {"get mode in the folder", false, (disk / "append").string(), "x.bin",
       "hexnote: " + (disk / "append").string() + ": " + refusal + "; run hexnote in another folder"},
      {"get mode rebuilding a file in it", false, disk.string(), "append/x.bin", "hexnote: append: " + refusal},
  };
  for (const bool as_other_user : {false, true}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (as_other_user ? ", as a user who is not root" : ""));
      paste(expected_dump(row.pasted_name, "new"));
      const Outcome outcome =
          run(row.put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{},
              {.as_other_user = as_other_user, .folder = row.folder});
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, row.line + "\n");
      std::set<std::string> left;
      for (const auto& entry : fs::directory_iterator(disk / "append")) left.insert(entry.path().filename());
      EXPECT_EQ(left, std::set<std::string>{"x.bin"});
      EXPECT_EQ(read_file(disk / "append" / "x.bin"), "old");
      fs::remove(state_ / "paste");
    }
  }
  ASSERT_EQ(std::system(("chattr -a '" + (disk / "append").string() + "'").c_str()), 0);
}

// The interrupts a test can send: wine turns SIGINT into the Ctrl+C event of
// a console program; Ctrl+Break and the closing of a console window have no
// counterpart under wine.
std::vector<int> interrupts() {
  if (on_windows()) return {SIGINT};
  return {SIGINT, SIGTERM, SIGHUP};
}

TEST_F(SharedFolder, AnInterruptWhileTheEditorIsOpenLeavesNothing) {
  for (const int signal_number : interrupts()) {
    for (const bool put : {true, false}) {
      SCOPED_TRACE(std::string(exchange_of(put)) + " " + strsignal(signal_number));
      write("x.bin", "mine");
      if (!put) paste(expected_dump("x.bin", "theirs"));
      hold_editor();
      Started started = start(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
      wait_until_editor_holds();
      ASSERT_EQ(kill(started.pid, signal_number), 0);
      const Outcome outcome = finish(started);
      release_editor();
      EXPECT_NE(outcome.status, 0);
      EXPECT_EQ(outcome.err, "hexnote: interrupted\n");
      EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
      EXPECT_EQ(read("x.bin"), "mine");
      fs::remove(state_ / "paste");
      // The Windows double goes on waiting a moment after it was released.
      if (on_windows()) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
  }
}

TEST_F(SharedFolder, AnInterruptDuringTheRebuildLeavesNoTemporaryFile) {
  // Large enough that the rebuild takes a while after its temporary file
  // has appeared.
  const std::string bytes = random_bytes(24 << 20, 5);
  write("x.bin", "old");
  paste(expected_dump("x.bin", bytes));
  Started started = start({});
  ASSERT_TRUE(wait_for_rebuild(started));
  // Stopped first, so that the interrupt meets the rebuild under way however
  // fast it goes on; the interrupt takes effect once the run goes on.
  ASSERT_EQ(kill(started.pid, SIGSTOP), 0);
  ASSERT_EQ(kill(started.pid, SIGINT), 0);
  ASSERT_EQ(kill(started.pid, SIGCONT), 0);
  const Outcome outcome = finish(started);
  ASSERT_NE(outcome.status, 0) << "the rebuild ended before the interrupt";
  EXPECT_EQ(outcome.err, "hexnote: interrupted\n");
  // On Windows the exchange file, still open for the rebuild, goes only as
  // the process ends, and its private folder, empty then, stays for the
  // next run to clear.
  std::set<std::string> left = listing();
  if (on_windows()) left.erase(".jgethexdump.txt.d/");
  EXPECT_EQ(left, std::set<std::string>{"x.bin"});
  EXPECT_EQ(read("x.bin"), "old");
  if (on_windows()) {
    paste(expected_dump("y.bin", "next"));
    EXPECT_EQ(run({}).status, 0);
    EXPECT_EQ(listing(), (std::set<std::string>{"x.bin", "y.bin"}));
  }
}

TEST_F(SharedFolder, AReplacedFileKeepsItsWindowsAttributes) {
  if (!on_windows()) GTEST_SKIP() << "Windows attributes";
  write("x.bin", "old");
  const std::string attrib = "cd '" + work_.string() + "' && wine cmd /c attrib ";
  ASSERT_EQ(system((attrib + "+h x.bin > /dev/null").c_str()), 0);
  paste(expected_dump("x.bin", "new"));
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read("x.bin"), "new");
  FILE* shown = popen((attrib + "x.bin").c_str(), "r");
  ASSERT_NE(shown, nullptr);
  char line[512] = {};
  const std::string attributes = fgets(line, sizeof line, shown) != nullptr ? std::string(line, 10) : "";
  pclose(shown);
  EXPECT_NE(attributes.find('H'), std::string::npos) << line;
}

TEST_F(SharedFolder, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheDefault) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions; Windows attributes are tested apart";
  const struct {
    mode_t existing;  // 0: no file before
    int umask;
    mode_t expected;
  } rows[] = {
      {0600, 022, 0600},
      {0755, 022, 0755},
      {0640, 077, 0640},
      {0, 022, 0644},
      {0, 027, 0640},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.existing) + " " + std::to_string(row.umask));
    if (row.existing != 0) {
      write("x.bin", "old");
      ASSERT_EQ(chmod((work_ / "x.bin").c_str(), row.existing), 0);
    }
    paste(expected_dump("x.bin", "new"));
    const Outcome outcome = run({}, {.umask = row.umask});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read("x.bin"), "new");
    EXPECT_EQ(mode_of("x.bin"), row.expected);
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(SharedFolder, AReadOnlyFileStaysUnchangedAlsoForTheSuperuser) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions; the read-only attribute is tested with the get mode";
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    write("x.bin", "old");
    ASSERT_EQ(chmod((work_ / "x.bin").c_str(), mode), 0);
    paste(expected_dump("x.bin", "new"));
    expect_failure(run({}), "x.bin: Permission denied (the file is read-only)");
    EXPECT_EQ(read("x.bin"), "old");
    EXPECT_EQ(mode_of("x.bin"), mode);
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    chmod((work_ / "x.bin").c_str(), 0644);
  }
}

TEST_F(SharedFolder, TheFolderIsSyncedAfterTheRename) {
  if (on_windows()) GTEST_SKIP() << "MoveFileEx and ReplaceFile write through on Windows";
  HEXNOTE_NEEDS_TOOL(system("command -v strace > /dev/null 2>&1") == 0, "strace is missing");
  paste(expected_dump("x.bin", "durable"));
  const std::string trace = (root_ / "trace").string();
  // LeakSanitizer cannot work under strace.
  const std::string command = "cd '" + work_.string() + "' && ASAN_OPTIONS=detect_leaks=0 PATH='" + bin_.string() +
                              ":'\"$PATH\" HEXNOTE_EDITOR_STATE='" + state_.string() + "' strace -o '" + trace +
                              "' -e trace=rename,renameat,renameat2,openat,fsync '" +
                              std::getenv("HEXNOTE_BINARY") + "' > /dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0);
  EXPECT_EQ(read("x.bin"), "durable");
  std::ifstream in(trace);
  bool renamed = false;
  std::string folder_fd;
  bool synced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("rename") && line.find("\"x.bin\"") != std::string::npos) renamed = true;
    if (renamed && line.starts_with("openat(") && line.find("O_DIRECTORY") != std::string::npos) {
      folder_fd = line.substr(line.rfind("= ") + 2);
    }
    if (!folder_fd.empty() && line.starts_with("fsync(" + folder_fd + ")") && line.ends_with("= 0")) synced = true;
  }
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(synced) << "no fsync of the folder after the rename";
}

TEST_F(SharedFolder, TheNewContentIsSyncedBeforeItTakesTheName) {
  if (on_windows()) GTEST_SKIP() << "MoveFileEx and ReplaceFile write through on Windows";
  HEXNOTE_NEEDS_TOOL(system("command -v strace > /dev/null 2>&1") == 0, "strace is missing");
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a file replaced" : "a new file");
    if (replaced) write("x.bin", "old");
    paste(expected_dump("x.bin", "durable"));
    const std::string trace = (root_ / "trace").string();
    // LeakSanitizer cannot work under strace.
    const std::string command = "cd '" + work_.string() + "' && ASAN_OPTIONS=detect_leaks=0 PATH='" + bin_.string() +
                                ":'\"$PATH\" HEXNOTE_EDITOR_STATE='" + state_.string() + "' strace -o '" + trace +
                                "' -e trace=open,openat,rename,renameat,renameat2,link,linkat,fsync,fdatasync '" +
                                std::getenv("HEXNOTE_BINARY") + "' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_EQ(read("x.bin"), "durable");
    // The new content is a file without a name, or a working file beside
    // the exchange file; it must be on the disk before x.bin names it.
    std::ifstream in(trace);
    std::string content_fd;
    bool synced = false;
    bool named = false;
    for (std::string line; !named && std::getline(in, line);) {
      if (line.starts_with("open") && (line.find("O_TMPFILE") != std::string::npos ||
                                       line.find(".jgethexdump.txt.part\"") != std::string::npos)) {
        content_fd = line.substr(line.rfind("= ") + 2);
        synced = false;
      }
      if (!content_fd.empty() && (line.starts_with("fsync(" + content_fd + ")") ||
                                  line.starts_with("fdatasync(" + content_fd + ")")) && line.ends_with("= 0")) {
        synced = true;
      }
      named = (line.starts_with("rename") || line.starts_with("link")) && line.find("\"x.bin\"") != std::string::npos;
    }
    EXPECT_TRUE(named) << "x.bin was never given the new content";
    EXPECT_TRUE(synced) << "no fsync of the new content before x.bin named it";
    fs::remove(work_ / "x.bin");
  }
}

TEST_F(SharedFolder, AnExchangeFileThatStaysAfterTheRebuildIsAWarning) {
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  // While the editor is open, the private folder that holds the exchange
  // file stops taking changes.
  make_folder("sub");
  paste(expected_dump("sub/x.bin", "rebuilt"));
  hold_editor();
  Started started = start({}, {.as_other_user = true});
  wait_until_editor_holds();
  const fs::path private_folder = work_ / ".jgethexdump.txt.d";
  fs::permissions(private_folder, fs::perms::owner_read | fs::perms::owner_exec);
  release_editor();
  const Outcome outcome = finish(started);
  fs::permissions(private_folder, fs::perms::owner_all);
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_EQ(read("sub/x.bin"), "rebuilt");
  EXPECT_EQ(outcome.err,
            "hexnote: jgethexdump.txt: the file was rebuilt, but this exchange file could not be removed "
            "(Permission denied)\n");
}

TEST_F(SharedFolder, AnEditorThatCannotBeStartedOrFailsChangesNothing) {
  if (on_windows()) GTEST_SKIP() << "wine has its own notepad; exit statuses are not examined on Windows";
  const struct {
    const char* what;
    int exit_status;  // -1: no editor on the search path
    const char* phrase;
  } rows[] = {
      {"none on the search path", -1, "notepad: the editor was not found on the command search path"},
      {"abandoned (:cq)", 1, "notepad: the editor ended with status 1"},
      {"killed", 128 + SIGKILL, "notepad: the editor ended with status 137"},
  };
  for (const auto& row : rows) {
    for (const bool put : {true, false}) {
      SCOPED_TRACE(std::string(exchange_of(put)) + ": " + row.what);
      if (row.exit_status < 0) {
        fs::rename(bin_ / "notepad", bin_ / "not-notepad");
      } else {
        editor_exits_with(row.exit_status);
      }
      write("x.bin", "mine");
      if (!put) paste(expected_dump("x.bin", "pasted, then abandoned"));
      expect_failure(run(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{}), row.phrase);
      EXPECT_EQ(read("x.bin"), "mine");
      EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
      if (row.exit_status < 0) fs::rename(bin_ / "not-notepad", bin_ / "notepad");
      fs::remove(state_ / "exit_status");
      fs::remove(state_ / "paste");
    }
  }
}

TEST_F(SharedFolder, AnEditorThatCannotStartIsNamedByItsPath) {
  // Found, but no program Windows can start; on POSIX systems scripts whose
  // interpreter cannot run them, where the system's own reason ("No such
  // file or directory" of a file that is there, "Permission denied" of a
  // folder) blames the script.
  if (!on_windows()) {
    write("../bin/interp_plain", "#!/bin/sh\n");
    fs::create_directory(bin_ / "interp_dir");
    write("../bin/interp_script", "#!/nonexistent/inner\n");
    write("../bin/interp_data", "data\n");
    fs::permissions(bin_ / "interp_script", fs::perms::all);
    fs::permissions(bin_ / "interp_data", fs::perms::all);
  }
  const std::string bin = bin_.string();
  const struct {
    std::string content;
    std::string why;  // what follows "could not be started: " on POSIX systems
  } rows[] = {
      {"#!/nonexistent/interpreter\n", "its interpreter /nonexistent/interpreter is missing"},
      // Saved with Windows line ends, the line names "/bin/sh\r".
      {"#!/bin/sh\r\nexit 0\r\n",
       "its interpreter /bin/sh is named with a carriage return after it, as a line saved with Windows line ends has it"},
      {"#!" + bin + "/interp_plain\n", "its interpreter " + bin + "/interp_plain is not executable"},
      {"#!" + bin + "/interp_dir\n", "its interpreter " + bin + "/interp_dir is a folder, not a program"},
      {"#!" + bin + "/interp_script\n",
       "its interpreter " + bin + "/interp_script is a script, and its interpreter /nonexistent/inner is missing"},
      {"#!" + bin + "/interp_data\n", "its interpreter " + bin + "/interp_data is not a program"},
      {std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(60, '\0'), "it is not a program for this system"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.content);
    if (on_windows()) {
      write("../bin/notepad.exe", "not a program");
    } else {
      write("../bin/notepad", row.content);
      fs::permissions(bin_ / "notepad", fs::perms::all);
    }
    write("x.bin", "mine");
    const std::string found = on_windows() ? windows_spelling(bin_ / "notepad.exe") : (bin_ / "notepad").string();
    const Outcome outcome = run({"x.bin"});
    expect_failure(outcome, "hexnote: notepad: " + found + " could not be started: ");
    if (!on_windows()) {
      EXPECT_EQ(outcome.err, "hexnote: notepad: " + found + " could not be started: " + row.why + "\n");
    }
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    if (on_windows()) break;
  }
}

TEST_F(SharedFolder, AnEditorScriptWithoutInterpreterLineRunsInTheShell) {
  if (on_windows()) GTEST_SKIP() << "POSIX scripts";
  // As a shell runs it: the system itself refuses a file without "#!".
  write("../bin/notepad", "cp \"$1\" \"$HEXNOTE_EDITOR_STATE/seen\"\nsleep 1.1\n");
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("x.bin", "mine");
  const Outcome outcome = run({"x.bin"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(seen(), expected_dump("x.bin", "mine"));
}

TEST_F(SharedFolder, AnEditorEndedByASignalIsAFailure) {
  if (on_windows()) GTEST_SKIP() << "POSIX signals";
  // The editor itself dies by a signal, not through the shell's status.
  const std::string editor = (bin_ / "notepad").string();
  std::ofstream(editor) << "#!/bin/sh\nexec kill -9 $$\n";
  fs::permissions(editor, fs::perms::all);
  write("x.bin", "mine");
  const Outcome outcome = run({"x.bin"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("hexnote: notepad: the editor "), std::string::npos) << outcome.err;
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(SharedFolder, AnEditorInTheRunsFolderIsNeverStarted) {
  // A planted editor beside the exchange file, as a download or a rebuilt
  // file may be; the double on the search path is the one that runs.
  const std::string planted = on_windows() ? "notepad.bat" : "notepad";
  write(planted, on_windows() ? "@echo off\r\n>>planted.txt echo ran\r\n" : "#!/bin/sh\necho ran >> planted.txt\n");
  fs::permissions(work_ / planted, fs::perms::all);
  write("x.bin", "data");
  for (const bool careless_path : {false, true}) {
    SCOPED_TRACE(careless_path ? "the run's folder on the search path" : "the search path as it should be");
    const Outcome outcome = run({"x.bin"}, {.run_folder_on_path = careless_path});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jputhexdump.txt"});
    EXPECT_FALSE(exists("planted.txt"));
  }
}

// The data lines of a dump text, without its marker lines.
std::string data_lines(const std::string& text) {
  const std::size_t start = text.find("\r\n") + 2;
  return text.substr(start, text.rfind("--End ") - start);
}

TEST_F(SharedFolder, ASourceThatSaysItIsEmptyIsReadToItsEnd) {
  if (on_windows()) GTEST_SKIP() << "/proc is POSIX";
  const std::string content = read_file("/proc/version");
  ASSERT_FALSE(content.empty());
  const Outcome outcome = run({"/proc/version"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(data_lines(seen()), data_lines(expected_dump("version", content)));
}

}  // namespace
}  // namespace hexnote::testing

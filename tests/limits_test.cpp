// hexnote at the edge of what the system gives it: memory that runs out, too
// many open files, a file system with no room for a new file. Each ends
// with one line that names the cause, and leaves nothing behind.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "end_to_end.h"
#include "small_file_system.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// The folder part of `name`, with its "/".
std::string_view folder_of_name(std::string_view name) { return name.substr(0, name.rfind('/') + 1); }

class Limits : public EndToEnd {
 protected:
  // An editor that starts under any limit the run itself survives, where a
  // shell would not.
  void use_static_editor() {
    fs::copy_file(HEXNOTE_STATIC_NOTEPAD, bin_ / "notepad", fs::copy_options::overwrite_existing);
  }

  // Prepares a run of either mode on a file of `size` bytes; gives its
  // arguments.
  std::vector<std::string> prepare(bool put, std::size_t size, const std::string& name = "x.bin") {
    if (put) {
      write(name, random_bytes(size, 3));
      return {name};
    }
    paste(expected_dump(name, random_bytes(size, 3)));
    return {};
  }

  // The lowest of the limits `from`, `from + step`... below `to` under which
  // the program starts at all (`--version` succeeds), given as options by
  // `limited`; below it, the system's start-up fails before hexnote has a
  // say. `to` when there is none.
  long long lowest_limit_that_starts(long long from, long long to, long long step,
                                     RunOptions (*limited)(long long)) {
    for (long long limit = from; limit < to; limit += step) {
      if (run({"--version"}, limited(limit)).status == 0) return limit;
    }
    return to;
  }

  // Whether a run ended as it may under a limit: done, with the file where
  // it belongs and nothing else; or failed with one line holding `cause`,
  // and nothing of its own left.
  void expect_done_or_clean_failure(const Outcome& outcome, bool put, const std::string& cause,
                                    int& failures, int& successes, const std::string& name = "x.bin") {
    std::set<std::string> left = listing();
    // A folder the file is rebuilt in was there before.
    if (name != "x.bin") {
      left.erase(std::string(folder_of_name(name)));
      if (left.erase(name) > 0) left.insert("x.bin");
    }
    if (outcome.status == 0) {
      ++successes;
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(left, std::set<std::string>{"x.bin"});
      return;
    }
    ++failures;
    expect_failure(outcome, cause);
    EXPECT_EQ(left, put ? std::set<std::string>{"x.bin"} : std::set<std::string>{});
  }
};

const char* mode_name(bool put) { return put ? "put" : "get"; }

TEST_F(Limits, RunningOutOfMemoryIsOneMessageAndLeavesNothing) {
  if (on_windows()) GTEST_SKIP() << "address-space limits are POSIX";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here leaves";
#else
  use_static_editor();
  const long long start = lowest_limit_that_starts(
      256 << 10, 64LL << 20, 16 << 10, [](long long limit) { return RunOptions{.address_space_limit = limit}; });
  ASSERT_LT(start, 64LL << 20) << "hexnote --version never ran";
  constexpr long long kStep = 4 << 10;
  for (const bool put : {true, false}) {
    SCOPED_TRACE(mode_name(put));
    int failures = 0;
    int successes = 0;
    // From a little above the start up to where runs succeed, and beyond.
    for (long long limit = start + (64 << 10); successes < 16 && limit < start + (64LL << 20); limit += kStep) {
      SCOPED_TRACE(limit);
      const std::vector<std::string> args = prepare(put, 300 << 10);
      const Outcome outcome = run(args, {.address_space_limit = limit});
      expect_done_or_clean_failure(outcome, put, "", failures, successes);
      if (outcome.status != 0) {
        EXPECT_EQ(outcome.err, "hexnote: out of memory\n");
      }
      if (::testing::Test::HasFailure()) break;
      fs::remove(work_ / "x.bin");
    }
    EXPECT_GT(failures, 0) << "no limit made the run run out of memory";
    EXPECT_EQ(successes, 16);
  }
#endif
}

TEST_F(Limits, TooManyOpenFilesIsNamedAsSuch) {
  if (on_windows()) GTEST_SKIP() << "open-file limits are POSIX";
  use_static_editor();
  // Standard input, output and error take three; a program linked
  // dynamically needs more to start.
  const long long start =
      lowest_limit_that_starts(3, 64, 1, [](long long limit) { return RunOptions{.open_files_limit = limit}; });
  ASSERT_LT(start, 64) << "hexnote --version never ran";
  // Also a file rebuilt in a subfolder, which every message names as "sub".
  for (const auto& [put, name] : {std::pair{true, "x.bin"}, std::pair{false, "x.bin"}, std::pair{false, "sub/x.bin"}}) {
    SCOPED_TRACE(std::string(mode_name(put)) + " " + name);
    if (std::string_view(name) == "sub/x.bin") make_folder("sub");
    int failures = 0;
    int successes = 0;
    // Each limit above the start lets the run get one file further.
    for (long long limit = start; limit <= start + 12; ++limit) {
      SCOPED_TRACE(limit);
      const std::vector<std::string> args = prepare(put, 1000, name);
      const Outcome outcome = run(args, {.open_files_limit = limit});
      expect_done_or_clean_failure(outcome, put, ": Too many open files", failures, successes, name);
      EXPECT_EQ(outcome.err.find("folder"), std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.err.find("/: "), std::string::npos) << outcome.err;
      fs::remove(work_ / name);
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
  }
}

TEST_F(Limits, AFolderWithNoRoomForAFileIsNamed) {
  if (on_windows()) GTEST_SKIP() << "a Linux file system is mounted for this";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs the superuser";
  const struct {
    const char* what;
    std::vector<std::string> left_before;  // what an ended run left, made before the folder fills
  } rows[] = {
      {"the lock", {}},
      {"the exchange file", {".jgethexdump.txt.lock"}},
      {"the rebuilt file", {".jgethexdump.txt.lock", "jgethexdump.txt"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const SmallFileSystem small(work_, 16);
    if (!small.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(small.error());
    for (const std::string& name : row.left_before) write(name, "");
    // Every file the file system can still take, taken.
    std::set<std::string> fill;
    for (int i = 0; i < 64; ++i) {
      const std::string name = std::to_string(i) + ".fill";
      if (!std::ofstream(work_ / name)) break;
      fill.insert(name);
    }
    ASSERT_LT(fill.size(), 64u);
    paste(expected_dump("x.bin", "no room"));
    std::string line = fs::canonical(work_).string();
    line += ": No space left on device (cannot create a file in this folder)";
    expect_failure(run({}), line);
    EXPECT_EQ(listing(), fill);
  }
}

}  // namespace
}  // namespace hexnote::testing

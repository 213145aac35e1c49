// The file layer against the real file system, in a fresh folder.
#include "system/file_entries.h"
#include "system/file_replacement.h"
#include "system/folder_names.h"
#include "system/input_file.h"
#include "system/output_file.h"
#include "system/scratch_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "file_io.h"
#include "temp_folder.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const { testing::write_file(dir_ / name, bytes); }
  std::string read(const std::string& name) const { return testing::read_file(dir_ / name); }
  // Counts all names in the folder, so that a temporary file left behind shows up as one too many.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  testing::TempFolder folder_;
  // Must stay below folder_: members are initialised in the order of their declaration, and this
  // one refers to what folder_ gives.
  const fs::path& dir_ = folder_.path();
};

TEST_F(Files, InputFileReadsARegularFileWithItsSize) {
  write("x.bin", "0123456789");
  InputFile file;
  ASSERT_TRUE(file.open(path("x.bin")).ok());
  EXPECT_EQ(file.size(), 10u);
  char buffer[16];
  std::size_t count = 0;
  ASSERT_TRUE(file.read(buffer, 4, count).ok());
  EXPECT_EQ(std::string(buffer, count), "0123");
  // Reading goes on where the last call stopped. Asking for 16 bytes with 6 left is no failure;
  // the count tells how many came.
  ASSERT_TRUE(file.read(buffer, sizeof buffer, count).ok());
  EXPECT_EQ(std::string(buffer, count), "456789");
  // The end of the file is a successful read of 0 bytes, not an error.
  ASSERT_TRUE(file.read(buffer, sizeof buffer, count).ok());
  EXPECT_EQ(count, 0u);
}

TEST_F(Files, InputFileRefusesWhatIsNoRegularFileAndCreatesNothing) {
  fs::create_directory(dir_ / "folder");
  // Nothing opens this pipe for writing, so a plain blocking open for reading would wait for ever.
  // The refusal has to come without that wait.
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  const struct {
    std::string name;
    const char* reason;
  } rows[] = {
      {path("missing"), "No such file or directory"},
      {path("folder"), "Is a directory"},
      {path("pipe"), "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& row : rows) {
    InputFile file;
    const Status status = file.open(row.name);
    EXPECT_FALSE(status.ok()) << row.name;
    EXPECT_EQ(status.what(), row.name);
    EXPECT_EQ(status.reason(), row.reason);
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(Files, RecognisesTheSameFileInAnyName) {
  write("a", "x");
  write("b", "x");
  fs::create_hard_link(dir_ / "a", dir_ / "link");
  InputFile file;
  ASSERT_TRUE(file.open(path("a")).ok());
  EXPECT_TRUE(file.is_same_file_as(path("link")));
  // The replacement turns the path into one with "./a" at its end, another spelling of the same
  // file. The path with "b/../" would not resolve, because b is a file and not a folder.
  EXPECT_TRUE(file.is_same_file_as(path("b/../a").replace(path("b/../a").find("b/../"), 5, "./")));
  // Equal content does not make b the same file; the hard link above is the same file under a
  // second name.
  EXPECT_FALSE(file.is_same_file_as(path("b")));
  EXPECT_FALSE(file.is_same_file_as(path("missing")));
  EXPECT_TRUE(names_same_file(path("a"), path("link")));
  EXPECT_FALSE(names_same_file(path("a"), path("missing")));
}

TEST_F(Files, OutputFileReportsAFailedWriteOnClose) {
  // A file size limit makes the buffer's last write fail, as a full disk
  // would; the signal it sends otherwise is ignored, as hexnote does.
  OutputFile file;
  ASSERT_TRUE(file.create_new(path("x")).ok());
  // The write reports success because the bytes are only held in memory, so close is the first
  // call that can see the failure.
  ASSERT_TRUE(file.write("a few bytes that stay in the buffer").ok());
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 4;
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status closed = file.close();
  // The limit holds for the whole process, the test's own output included, so it is lifted before
  // anything is checked.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(closed.reason(), "File too large");
}

TEST_F(Files, ReplacementPutsTheNewContentInPlaceOnlyOnCommit) {
  write("x", "old");
  {
    // Goes out of scope without a commit, which has to drop the new content and leave x as it was.
    FileReplacement replacement;
    ASSERT_TRUE(replacement.begin(path("x")).ok());
    ASSERT_TRUE(replacement.write(std::string(200000, 'n')).ok());
    EXPECT_EQ(read("x"), "old");
    // Unnamed while it is written: the file systems tests run on (ext4,
    // tmpfs, btrfs, xfs) hold such files.
    EXPECT_EQ(entries(), 1u);
  }
  EXPECT_EQ(read("x"), "old");
  EXPECT_EQ(entries(), 1u);

  FileReplacement replacement;
  ASSERT_TRUE(replacement.begin(path("x")).ok());
  ASSERT_TRUE(replacement.write("new").ok());
  ASSERT_TRUE(replacement.commit().ok());
  EXPECT_EQ(read("x"), "new");
  EXPECT_EQ(entries(), 1u);

  // The target need not exist before, and a commit without any write makes an empty file.
  FileReplacement fresh;
  ASSERT_TRUE(fresh.begin(path("y")).ok());
  ASSERT_TRUE(fresh.commit().ok());
  EXPECT_EQ(read("y"), "");
}

TEST_F(Files, ReplacementRefusesTargetsItMayNotReplace) {
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string target;
    std::string what;
    const char* reason;
  } rows[] = {
      {path("folder"), path("folder"), "Is a directory"},
      {path("nofolder/x"), path("nofolder"), "No such file or directory (cannot create a file in this folder)"},
      {"/dev/null", "/dev/null", "not a regular file"},
  };
  for (const auto& row : rows) {
    FileReplacement replacement;
    // The refusal comes from begin, before any content is handed over. For a missing folder the
    // status names that folder and not the target.
    const Status status = replacement.begin(row.target);
    EXPECT_FALSE(status.ok()) << row.target;
    EXPECT_EQ(status.what(), row.what);
    EXPECT_EQ(status.reason(), row.reason);
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(Files, OutputFileKeepsEveryByteWhateverTheWriteSizes) {
  // Sizes around the buffer's edges, where the write takes its other paths.
  std::mt19937 random(7);
  const std::size_t edges[] = {0, 1, OutputFile::kBufferSize / 4 - 1, OutputFile::kBufferSize / 4,
                               OutputFile::kBufferSize - 1, OutputFile::kBufferSize,
                               OutputFile::kBufferSize + 1, 3 * OutputFile::kBufferSize};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // create_new refuses a name that exists, so the file of the round before has to go. In the
    // first round there is nothing to remove, which is no error.
    fs::remove(dir_ / "x");
    OutputFile file;
    ASSERT_TRUE(file.create_new(path("x")).ok());
    std::string model;
    // Many writes go into one file, so each meets the buffer as the ones before left it: a full
    // buffer's worth after a single byte takes another path than into an empty buffer.
    for (int i = 0; i < 60; ++i) {
      // About half the sizes are taken from the edges, the others from anywhere below twice the
      // buffer's size.
      const std::size_t size = random() % 2 == 0 ? edges[random() % std::size(edges)]
                                                 : random() % (2 * OutputFile::kBufferSize);
      std::string bytes(size, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random());
      ASSERT_TRUE(file.write(bytes).ok());
      model += bytes;
    }
    ASSERT_TRUE(file.close().ok());
    // Compared only after close, as the last bytes may stay in the buffer until then.
    ASSERT_EQ(read("x"), model);
  }
}

TEST_F(Files, NewFilesArePrivateAndNeverTakeAnExistingName) {
  write("taken", "keep");
  // A link that leads nowhere still takes its name. Were it followed, the file would be created at
  // "nowhere", outside the name that was asked for.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  for (const char* name : {"taken", "dangling"}) {
    OutputFile file;
    bool name_taken = false;
    EXPECT_FALSE(file.create_new(path(name), &name_taken).ok()) << name;
    EXPECT_TRUE(name_taken) << name;
  }
  EXPECT_EQ(read("taken"), "keep");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));

  OutputFile file;
  ASSERT_TRUE(file.create_new(path("new")).ok());
  ASSERT_TRUE(file.close().ok());
  // Asks for exactly 0600. A file created with 0666 under the common umask of 022 would have 0644
  // and be readable by others.
  EXPECT_EQ(fs::status(dir_ / "new").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Files, RemovingAnEntryRemovesLinksNotWhatTheyPointTo) {
  write("target", "stays");
  fs::create_symlink(dir_ / "target", dir_ / "link");
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(remove_entry(path("link")).ok());
  EXPECT_TRUE(remove_entry(path("missing")).ok());
  EXPECT_EQ(remove_entry(path("folder")).reason(), "Is a directory");
  EXPECT_EQ(read("target"), "stays");
  // symlink_status looks at the entry itself and does not follow it, so this asks about the link
  // and not its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "link")));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(Files, AReplacementThatFailedStaysFailed) {
  write("x", "old");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.begin(path("x")).ok());
  // A write that the file size limit stops, then writes that would fit.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // The limit lies inside the 300000 bytes, so the write has to fail partway through.
  limited.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Status failed = replacement.write(std::string(300000, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous_handler);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.reason(), "File too large");
  // The limit is lifted by now and these bytes would fit, so only the remembered failure can
  // refuse them. Otherwise a commit could put a file with a gap in place of x.
  const Status later = replacement.write("small");
  EXPECT_FALSE(later.ok());
  EXPECT_EQ(later.reason(), "File too large");
  const Status committed = replacement.commit();
  EXPECT_FALSE(committed.ok());
  EXPECT_EQ(read("x"), "old");
  // Nothing is left behind, even though the failed replacement still exists here.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, DeletingAMissingFileIsNoFailure) {
  write("x", "");
  EXPECT_TRUE(delete_file(path("x")).ok());
  EXPECT_FALSE(fs::exists(dir_ / "x"));
  // Deleting again succeeds, as the wanted state, no such file, is already there.
  EXPECT_TRUE(delete_file(path("x")).ok());
}

// All that `in` gives, to its end; empty after a failed read.
std::string read_all(InputFile& in) {
  std::string all;
  char piece[65536];
  for (;;) {
    std::size_t got = 0;
    if (!in.read(piece, sizeof piece, got).ok()) return {};
    all.append(piece, got);
    // A read that gives less than was asked for is taken as the end. If the size is a multiple of
    // 65536, as the 3 MiB below are, one more read gives 0 bytes and ends the loop.
    if (got < sizeof piece) return all;
  }
}

class ScratchFiles : public testing::InFreshFolder {};

TEST_F(ScratchFiles, GiveBackAllThatWasWrittenAsOftenAsReadAndLeaveNoName) {
  std::string bytes;
  std::mt19937 random(5);
  for (int i = 0; i < 3 * 1024 * 1024; ++i) bytes += static_cast<char>(random());
  std::string read_midway;
  {
    ScratchFile scratch;
    ASSERT_TRUE(scratch.create().ok());
    // Pieces of uneven sizes, as a terminal gives them.
    for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 70001 + 1) {
      // The pieces grow 1, 4, 13, 40 and so on, then wrap round and stay at 70001 or less. substr
      // cuts the last one at the end of the data.
      ASSERT_TRUE(scratch.append(std::string_view(bytes).substr(at, piece)).ok());
      // Done once, in the middle of writing: the appends that follow must still land at the end,
      // which the full readings below would show.
      if (read_midway.empty() && at > bytes.size() / 2) {
        // What a reading sees is what was there when it began.
        InputFile early;
        scratch.read_into(early);
        read_midway = read_all(early);
        // at + piece is all that has been appended so far, this round's piece included.
        EXPECT_EQ(read_midway, bytes.substr(0, at + piece));
      }
    }
    // Checked while the scratch file is still in use, so it has no name even then.
    EXPECT_TRUE(fs::is_empty("."));
    // The second reading must start from the beginning again, not where the first one ended.
    for (int reading = 0; reading < 2; ++reading) {
      InputFile in;
      scratch.read_into(in);
      // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of random bytes.
      EXPECT_TRUE(read_all(in) == bytes) << reading;
    }
  }
  EXPECT_TRUE(fs::is_empty("."));
}

TEST(FolderOf, IsThePartUpToTheLastSlash) {
  EXPECT_EQ(folder_of("x.bin"), "");
  // The slash stays, so folder and file name can be joined as they are; a bare name gives an empty
  // folder.
  EXPECT_EQ(folder_of("sub/x.bin"), "sub/");
  EXPECT_EQ(folder_of("a/b/x"), "a/b/");
  // A backslash is an ordinary character in a file name here, not a separator.
  EXPECT_EQ(folder_of("a\\b"), "");
}

}  // namespace
}  // namespace hexnote

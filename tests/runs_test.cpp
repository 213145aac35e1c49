// Parts of the runs that the end-to-end tests cannot reach.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dump/put_run.h"
#include "temp_folder.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

TEST(WriteDumpText, SourceThatShrinksWhileReadIsAFailure) {
  const testing::TempFolder dir;
  const std::string source_name = dir / "shrinking.bin";
  std::ofstream(source_name, std::ios::binary) << std::string(300000, 'x');
  InputFile source;
  ASSERT_TRUE(source.open(source_name).ok());
  fs::resize_file(source_name, 100000);

  OutputFile out;
  ASSERT_TRUE(out.create(dir / "dump.txt").ok());
  const Status status = write_dump_text(source, "shrinking.bin", out);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.what(), source_name);
  EXPECT_EQ(status.reason(), "the file became shorter while it was read");
}

TEST(WriteDumpText, SourceThatFailsToReadIsAFailure) {
  const testing::TempFolder dir;
  const std::string source_name = dir / "failing.bin";
  std::ofstream(source_name, std::ios::binary) << std::string(1000, 'x');
  InputFile source;
  ASSERT_TRUE(source.open(source_name).ok());
  // Put a folder behind the open file, so that its next read fails.
  int source_fd = -1;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == source_name) source_fd = std::stoi(entry.path().filename());
  }
  ASSERT_NE(source_fd, -1);
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(dup2(folder, source_fd), source_fd);
  close(folder);

  OutputFile out;
  ASSERT_TRUE(out.create(dir / "dump.txt").ok());
  const Status status = write_dump_text(source, "failing.bin", out);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.what(), source_name);
  EXPECT_EQ(status.reason(), "Is a directory");
}

TEST(WriteDumpText, OutputThatFailsIsAFailure) {
  InputFile source;
  ASSERT_TRUE(source.open("/proc/self/exe").ok());
  OutputFile out;
  ASSERT_TRUE(out.create("/dev/full").ok());
  const Status status = write_dump_text(source, "x", out);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.reason(), "No space left on device");
}

}  // namespace
}  // namespace hexnote

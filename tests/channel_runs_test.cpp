// The runs without the editor, on a clipboard that tests hold in memory:
// what reaches the clipboard, and when it is read again.
#include "app/channel_runs.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "end_to_end.h"
#include "file_io.h"
#include "temp_folder.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

// A clipboard in memory. A text is put only when its writer is closed; a
// write may be made to fail once `fail_after` bytes have been taken.
class MemoryClipboard final : public Clipboard {
 public:
  std::string text;
  int reads = 0;
  int ends = 0;
  bool last_end_complete = false;
  std::size_t fail_after = std::string::npos;

  Status open_for_writing(OutputFile& out) override {
    pending_.clear();
    out.write_to(
        [this](std::string_view bytes) {
          if (pending_.size() + bytes.size() > fail_after) return Status::error(kClipboardName, "full");
          pending_.append(bytes);
          return Status();
        },
        [this](bool complete) {
          ++ends;
          last_end_complete = complete;
          if (complete) text = pending_;
          return Status();
        },
        kClipboardName);
    return {};
  }

  Status open_for_reading(InputFile& in) override {
    ++reads;
    auto at = std::make_shared<std::size_t>(0);
    in.read_from(
        [this, at](char* buffer, std::size_t capacity, std::size_t& count) {
          // A little at a time, as a pipe gives it.
          count = std::min({capacity, text.size() - *at, std::size_t{1000}});
          text.copy(buffer, count, *at);
          *at += count;
          return Status();
        },
        kClipboardName);
    return {};
  }

 private:
  std::string pending_;
};

class ChannelRuns : public testing::InFreshFolder {};

TEST_F(ChannelRuns, ACopyIsPastedBackAndTheClipboardKeepsIt) {
  const std::string bytes = testing::random_bytes(200000, 1);
  testing::write_file("r.bin", bytes);
  MemoryClipboard clipboard;
  ASSERT_TRUE(copy_run("r.bin", "r.bin", clipboard).ok());
  EXPECT_EQ(clipboard.ends, 1);
  EXPECT_TRUE(clipboard.text.starts_with("--Begin \"r.bin\"\r\n"));
  const std::string copied = clipboard.text;
  fs::remove("r.bin");
  const std::vector<Status> outcomes = paste_run(clipboard);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].has_message()) << outcomes[0].reason();
  EXPECT_TRUE(testing::read_file("r.bin") == bytes);
  // A text that matches its facts as read is read once.
  EXPECT_EQ(clipboard.reads, 1);
  EXPECT_EQ(clipboard.text, copied);
}

TEST_F(ChannelRuns, AFailedCopyPutsNothing) {
  testing::write_file("r.bin", testing::random_bytes(200000, 2));
  MemoryClipboard clipboard;
  clipboard.text = "before";
  // A file that is not there: the clipboard is not even opened.
  Status status = copy_run("gone.bin", "gone.bin", clipboard);
  EXPECT_EQ(status.what(), "gone.bin");
  EXPECT_EQ(clipboard.ends, 0);
  // A write that fails half-way: the text is dropped, never put.
  clipboard.fail_after = 100000;
  status = copy_run("r.bin", "r.bin", clipboard);
  EXPECT_EQ(status.what() + ": " + status.reason(), "clipboard: full");
  EXPECT_EQ(clipboard.ends, 1);
  EXPECT_FALSE(clipboard.last_end_complete);
  EXPECT_EQ(clipboard.text, "before");
}

TEST_F(ChannelRuns, ARepairReadsTheClipboardAgain) {
  const std::string bytes = testing::random_bytes(50000, 3);
  testing::write_file("r.bin", bytes);
  MemoryClipboard clipboard;
  ASSERT_TRUE(copy_run("r.bin", "r.bin", clipboard).ok());
  fs::remove("r.bin");
  // Two data lines joined into one: only the reading that takes it for two
  // matches the facts.
  const std::size_t end = clipboard.text.find("\r\n", clipboard.text.find("\r\n") + 2);
  ASSERT_NE(end, std::string::npos);
  clipboard.text.erase(end, 2);
  const std::vector<Status> outcomes = paste_run(clipboard);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].has_message()) << outcomes[0].reason();
  EXPECT_TRUE(testing::read_file("r.bin") == bytes);
  EXPECT_GT(clipboard.reads, 1);
}

TEST_F(ChannelRuns, AClipboardWithoutADumpIsNamedAsTheClipboard) {
  MemoryClipboard clipboard;
  clipboard.text = "hello\r\n";
  const std::vector<Status> outcomes = paste_run(clipboard);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].what() + ": " + outcomes[0].reason(), "clipboard: no --Begin line found");
  EXPECT_TRUE(fs::is_empty("."));
}

}  // namespace
}  // namespace hexnote

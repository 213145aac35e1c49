// The runs that move a file in parts through the clipboard, on a clipboard
// in memory that gives its text as the Windows clipboard does, in UTF-16 LE
// after a byte-order mark, and tells of its changes: the test plays the
// other side in each wait.
#include "app/follow_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "base/unicode.h"
#include "end_to_end.h"
#include "file_io.h"
#include "temp_folder.h"
#include "utf16_bytes.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

class WindowsLikeClipboard final : public Clipboard {
 public:
  // The text as it was put, in UTF-8.
  std::string text;
  // Every text put, in order.
  std::vector<std::string> puts;
  // The other side, in each wait: whether it changed the text.
  std::function<bool()> other_side;
  // What a put ends with, once the text is there: the other side may
  // change it before it is read back.
  std::function<Status()> after_put = [] { return Status(); };

  Status open_for_writing(OutputFile& out) override {
    auto pending = std::make_shared<std::string>();
    out.write_to(
        [pending](std::string_view bytes) {
          pending->append(bytes);
          return Status();
        },
        [this, pending](bool complete) {
          if (!complete) return Status();
          text = *pending;
          puts.push_back(text);
          return after_put();
        },
        kClipboardName);
    return {};
  }

  Status open_for_reading(InputFile& in) override {
    auto served = std::make_shared<std::string>("\xFF\xFE" + testing::utf16_bytes(utf16_of_utf8(text), true));
    auto at = std::make_shared<std::size_t>(0);
    in.read_from(
        [served, at](char* buffer, std::size_t capacity, std::size_t& count) {
          count = std::min(capacity, served->size() - *at);
          served->copy(buffer, count, *at);
          *at += count;
          return Status();
        },
        kClipboardName);
    return {};
  }

  bool wait_for_change(std::chrono::milliseconds) override {
    // A run that never sees what the other side put would wait for ever.
    if (++waits_ > 1000) {
      std::cerr << "the run waits on, with the clipboard holding: " << text.substr(0, 200) << "\n";
      std::abort();
    }
    return other_side();
  }

 private:
  int waits_ = 0;
};

class FollowRuns : public testing::InFreshFolder {};

// The acknowledgement of part `number` of 3 of `name`, `bytes` its bytes,
// as a receiver on the other side puts it.
std::string ack_of(const std::string& name, int number, std::string_view bytes) {
  return "--hexnote-ack " + name + ".00" + std::to_string(number) + " " + testing::sha256_hex(bytes).substr(0, 16) +
         "\r\n";
}

TEST_F(FollowRuns, SenderAndReceiverReadTheClipboardsUtf16) {
  // Texts of at most 24 KiB hold 11440 bytes of the file; a name outside
  // ASCII is UTF-16 on the clipboard and UTF-8 in the acknowledgement.
  constexpr std::size_t kPartBytes = 11440;
  const std::string name = "r\xc3\xa9sum\xc3\xa9.bin";
  const std::string bytes = testing::random_bytes(2 * kPartBytes + 300, 91);
  fs::create_directory("from");
  testing::write_file("from/" + name, bytes);
  const auto part_bytes = [&](int number) { return std::string_view(bytes).substr((number - 1) * kPartBytes, kPartBytes); };

  // The sender: each part is acknowledged in the second wait after it was
  // put; in the first, nothing has changed.
  WindowsLikeClipboard to_receiver;
  std::size_t acknowledged = 0;
  bool waited_once = false;
  to_receiver.other_side = [&] {
    if (to_receiver.puts.size() == acknowledged) return false;
    if (!waited_once) {
      waited_once = true;
      return false;
    }
    waited_once = false;
    const int number = static_cast<int>(++acknowledged);
    to_receiver.text = ack_of(name, number, part_bytes(number));
    return true;
  };
  ASSERT_TRUE(copy_parts_run("from/" + name, name, 24 * 1024, to_receiver).ok());
  ASSERT_EQ(to_receiver.puts.size(), 3u);
  EXPECT_EQ(acknowledged, 3u);
  for (int number = 1; number <= 3; ++number) {
    EXPECT_TRUE(to_receiver.puts[number - 1].starts_with("--Begin \"" + name + ".00" + std::to_string(number) + "\""))
        << to_receiver.puts[number - 1].substr(0, 40);
  }

  // The receiver, given those parts: each once it has acknowledged the one
  // before. A wait that tells of a change may find the text it has taken.
  WindowsLikeClipboard from_sender;
  std::size_t given = 1;
  from_sender.text = to_receiver.puts[0];
  std::vector<std::string> acks;
  from_sender.other_side = [&] {
    if (from_sender.puts.size() == acks.size()) return true;
    acks.push_back(from_sender.text);
    if (given < to_receiver.puts.size()) from_sender.text = to_receiver.puts[given++];
    return true;
  };
  const std::vector<Status> outcomes = follow_run(from_sender);
  for (const Status& outcome : outcomes) EXPECT_FALSE(outcome.has_message()) << outcome.reason();
  // The last acknowledgement is put as the run ends.
  if (from_sender.puts.size() > acks.size()) acks.push_back(from_sender.text);
  ASSERT_EQ(acks.size(), 3u);
  for (int number = 1; number <= 3; ++number) EXPECT_EQ(acks[number - 1], ack_of(name, number, part_bytes(number)));
  EXPECT_TRUE(testing::read_file(name) == bytes);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"from", name}));
}

// The message the Windows clipboard gives when what it reads back is not
// what was put.
Status overtaken() {
  return Status::error(kClipboardName, "does not hold the text just put there: another program changed it; "
                                       "run hexnote again");
}

TEST_F(FollowRuns, APutTheOtherSideAnsweredBeforeItWasReadBackCounts) {
  // Texts of at most 24 KiB hold 11440 bytes of the file.
  constexpr std::size_t kPartBytes = 11440;
  const std::string bytes = testing::random_bytes(kPartBytes + 500, 92);
  fs::create_directory("from");
  testing::write_file("from/data.bin", bytes);
  const auto part_bytes = [&](int number) { return std::string_view(bytes).substr((number - 1) * kPartBytes, kPartBytes); };

  // Part 1 is acknowledged before it is read back; part 2 after.
  WindowsLikeClipboard to_receiver;
  to_receiver.after_put = [&] {
    if (to_receiver.puts.size() != 1) return Status();
    to_receiver.text = ack_of("data.bin", 1, part_bytes(1));
    return overtaken();
  };
  to_receiver.other_side = [&] {
    if (to_receiver.puts.size() != 2 || to_receiver.text != to_receiver.puts[1]) return false;
    to_receiver.text = ack_of("data.bin", 2, part_bytes(2));
    return true;
  };
  const Status sent = copy_parts_run("from/data.bin", "data.bin", 24 * 1024, to_receiver);
  ASSERT_TRUE(sent.ok()) << sent.reason();
  ASSERT_EQ(to_receiver.puts.size(), 2u);

  // Part 2 comes before the acknowledgement of part 1 is read back, and
  // nothing changes after: the receiver takes part 2 without a wait, and
  // says nothing of an acknowledgement that failed.
  WindowsLikeClipboard from_sender;
  from_sender.text = to_receiver.puts[0];
  from_sender.after_put = [&] {
    if (from_sender.puts.size() != 1) return Status();
    from_sender.text = to_receiver.puts[1];
    return overtaken();
  };
  from_sender.other_side = [] { return false; };
  ::testing::internal::CaptureStderr();
  const std::vector<Status> outcomes = follow_run(from_sender);
  const std::string said = ::testing::internal::GetCapturedStderr();
  for (const Status& outcome : outcomes) EXPECT_FALSE(outcome.has_message()) << outcome.reason();
  EXPECT_EQ(from_sender.puts, (std::vector<std::string>{ack_of("data.bin", 1, part_bytes(1)), ack_of("data.bin", 2, part_bytes(2))}));
  EXPECT_EQ(said.find("no acknowledgement"), std::string::npos) << said;
  EXPECT_TRUE(testing::read_file("data.bin") == bytes);
}

}  // namespace
}  // namespace hexnote

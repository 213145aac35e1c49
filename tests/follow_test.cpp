// A file in parts through the clipboard of one display, sender and
// receiver side by side, with no key pressed, or with Enter where the
// receiver's acknowledgement does not come back; and between the Windows
// build under wine and the POSIX build, whose clipboards are one there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "display.h"
#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// A display of the test's own, and a receiver beside the sender.
class OneDisplay : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    HEXNOTE_NEEDS_TOOL(have_program("Xvfb") && have_program("xclip"), "Xvfb or xclip is missing");
    display_ = std::make_unique<OwnDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    fs::create_directories(receiver_);
    fs::create_directories(tools_);
    fs::create_symlink(xclip(), tools_ / "xclip");
  }

  ~OneDisplay() override {
    if (receiver_pid_ > 0) {
      ::kill(receiver_pid_, SIGKILL);
      ::waitpid(receiver_pid_, nullptr, 0);
    }
  }

  static std::string xclip() {
    for (const char* path : {"/usr/bin/xclip", "/bin/xclip", "/usr/local/bin/xclip"}) {
      if (fs::exists(path)) return path;
    }
    return "/usr/bin/xclip";
  }

  // The receiver, `program` --paste --follow in its own folder (`program`
  // the words that start it), its stderr into "receiver.err"; with
  // `search_path` for its clipboard programs.
  void start_receiver(const fs::path& search_path, std::vector<std::string> program) {
    program.insert(program.end(), {"--paste", "--follow"});
    std::vector<char*> argv;
    for (std::string& word : program) argv.push_back(word.data());
    argv.push_back(nullptr);
    // What an earlier receiver said must not be taken for this one's words.
    fs::remove(root_ / "receiver.err");
    receiver_pid_ = ::fork();
    if (receiver_pid_ == 0) {
      ::setsid();
      if (::chdir(receiver_.c_str()) != 0) ::_exit(126);
      const int in = ::open("/dev/null", O_RDONLY);
      const int err = ::open((root_ / "receiver.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(err, 1);
      ::dup2(err, 2);
      ::setenv("DISPLAY", display_->name().c_str(), 1);
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("PATH", search_path.c_str(), 1);
      ::setenv("WINEDEBUG", "-all", 1);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }

  // The receiver's exit status; -1 when it has not ended within `seconds`.
  int wait_for_receiver(int seconds) {
    for (int step = 0; step < seconds * 20; ++step) {
      int status = 0;
      if (::waitpid(receiver_pid_, &status, WNOHANG) == receiver_pid_) {
        receiver_pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  RunOptions sender_options() const {
    RunOptions options;
    options.search_path = tools_.string();
    options.environment = {{"DISPLAY", display_->name()}, {"WAYLAND_DISPLAY", ""}};
    return options;
  }

  std::set<std::string> received() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(receiver_)) names.insert(entry.path().filename().string());
    return names;
  }

  // The parts in the receiver's folder, each checked against the bytes it
  // should hold, `part_bytes` of `bytes` a part; fails on anything else but
  // the set's record.
  std::size_t verified_parts(const std::string& bytes, std::size_t part_bytes) const {
    std::size_t parts = 0;
    for (const std::string& name : received()) {
      if (name == ".data.bin.hexnote-parts") continue;
      EXPECT_EQ(name.rfind("data.bin.0", 0), 0u) << name;
      if (name.rfind("data.bin.0", 0) != 0) continue;
      const std::size_t number = std::stoul(name.substr(9));
      EXPECT_EQ(read_file(receiver_ / name), bytes.substr((number - 1) * part_bytes, part_bytes)) << name;
      ++parts;
    }
    return parts;
  }

  std::unique_ptr<OwnDisplay> display_;
  fs::path receiver_ = root_ / "receiver";
  fs::path tools_ = root_ / "tools";
  pid_t receiver_pid_ = -1;
};

// The POSIX build on both sides.
class Follow : public OneDisplay {
 protected:
  void SetUp() override {
    if (on_windows()) GTEST_SKIP() << "for the POSIX build; the Windows build is tested in WineFollow";
    OneDisplay::SetUp();
  }

  void start_receiver(const fs::path& search_path) { OneDisplay::start_receiver(search_path, {posix_program()}); }

  static std::string posix_program() { return std::getenv("HEXNOTE_BINARY"); }
};

// Dump texts of at most 24 KiB: 11440 bytes of the file each.
constexpr std::size_t kPartBytes = 11440;

TEST_F(Follow, TwentyPartsMoveWithNoKeyPressed) {
  const std::string bytes = random_bytes(20 * kPartBytes - 100, 61);
  write("data.bin", bytes);
  start_receiver(tools_);
  const Outcome sent = run({"--copy", "--part-size", "24K", "data.bin"}, sender_options());
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_NE(sent.err.find("part 20/20 of data.bin (11340 bytes) on the clipboard"), std::string::npos) << sent.err;
  ASSERT_EQ(wait_for_receiver(20), 0) << read_file(root_ / "receiver.err");
  EXPECT_EQ(read_file(receiver_ / "data.bin"), bytes);
  EXPECT_EQ(received(), std::set<std::string>{"data.bin"});
  const std::string said = read_file(root_ / "receiver.err");
  EXPECT_NE(said.find("hexnote: data.bin.019: part 19/20 kept (11440 bytes)"), std::string::npos) << said;
  // Each part the sender put was acknowledged before the next: none twice.
  EXPECT_EQ(std::count(sent.err.begin(), sent.err.end(), '\n'), 20) << sent.err;
}

TEST_F(Follow, WithoutTheAcknowledgementTheSenderMovesOnWithEnter) {
  HEXNOTE_NEEDS_TOOL(pseudo_terminal_available(), "no pseudo-terminal can be opened");
  // The receiver's clipboard takes no text: its xclip refuses to put any.
  const fs::path refusing = root_ / "refusing";
  fs::create_directories(refusing);
  write_file(refusing / "xclip", "#!/bin/sh\nfor a; do [ \"$a\" = -in ] && { echo refused >&2; exit 1; }; done\n"
                                 "exec " + xclip() + " \"$@\"\n");
  fs::permissions(refusing / "xclip", fs::perms::owner_all);
  const std::string bytes = random_bytes(3 * kPartBytes, 62);
  write("data.bin", bytes);
  start_receiver(refusing);
  RunOptions options = sender_options();
  options.terminal = true;
  Started sender = start({"--copy", "--part-size", "24K", "data.bin"}, options);
  for (int part = 1; part <= 3; ++part) {
    SCOPED_TRACE(part);
    const std::string line = "part " + std::to_string(part) + "/3 of data.bin";
    wait_for_error_text(line);
    // Kept, and no acknowledgement: the sender still waits.
    const std::string kept = "data.bin.00" + std::to_string(part) + ": part " + std::to_string(part) + "/3 kept";
    for (int step = 0; step < 200 && part < 3 && read_file(root_ / "receiver.err").find(kept) == std::string::npos;
         ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (part < 3) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      EXPECT_EQ(read_file(root_ / "stderr").find("part " + std::to_string(part + 1) + "/3"), std::string::npos);
    }
    ASSERT_EQ(::write(sender.terminal, "\n", 1), 1);
  }
  const Outcome sent = finish(sender);
  EXPECT_EQ(sent.status, 0) << sent.err;
  ASSERT_EQ(wait_for_receiver(20), 0) << read_file(root_ / "receiver.err");
  EXPECT_EQ(read_file(receiver_ / "data.bin"), bytes);
  EXPECT_NE(read_file(root_ / "receiver.err").find("no acknowledgement: press Enter at the sender"), std::string::npos);
}

TEST_F(Follow, CtrlCOnEitherSideLeavesOnlyVerifiedParts) {
  const std::string bytes = random_bytes(20 * kPartBytes, 63);
  write("data.bin", bytes);
  start_receiver(tools_);
  Started sender = start({"--copy", "--part-size", "24K", "data.bin"}, sender_options());
  wait_for_error_text("part 5/20");
  ::kill(sender.pid, SIGINT);
  const Outcome sent = finish(sender);
  EXPECT_NE(sent.status, 0);
  EXPECT_NE(sent.err.find("hexnote: interrupted"), std::string::npos) << sent.err;
  // The receiver keeps what came, then is interrupted in turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ::kill(receiver_pid_, SIGINT);
  EXPECT_NE(wait_for_receiver(20), 0);
  // The sender left the folder as it was; the receiver its verified parts
  // and their record, each part's bytes the file's.
  EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
  const std::size_t parts = verified_parts(bytes, kPartBytes);
  EXPECT_GE(parts, 4u);
  EXPECT_LE(parts, 5u);
}

// The Windows build under wine and the POSIX build on one display, whose
// clipboard is wine's too: each hands a file to the other part by part.
// That a Windows read which got no text (an X client's text that came late)
// is looked at again has no test of its own: no program here can make wine
// fail such a read on purpose.
class WineFollow : public OneDisplay {
 protected:
  void SetUp() override {
    if (!on_windows()) GTEST_SKIP() << "for the Windows build under wine";
    OneDisplay::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    session_ = std::make_unique<WineSession>(display_->name());
  }

  void TearDown() override {
    // The receiver first: under wine, the session's end would end it.
    if (receiver_pid_ > 0) {
      ::kill(receiver_pid_, SIGKILL);
      ::waitpid(receiver_pid_, nullptr, 0);
      receiver_pid_ = -1;
    }
    session_.reset();
    OneDisplay::TearDown();
  }

  // The receiver of the Windows build, or with `posix` of the POSIX one.
  void start_receiver(bool posix) {
    const std::string path = std::getenv("PATH");
    if (posix) {
      OneDisplay::start_receiver(tools_, {HEXNOTE_POSIX_PROGRAM});
    } else {
      OneDisplay::start_receiver(path, {"wine", std::getenv("HEXNOTE_WINDOWS_EXE")});
    }
  }

  // The sender's run on the display: of the Windows build, or with `posix`
  // of the POSIX one.
  RunOptions sender(bool posix) const {
    RunOptions options;
    options.posix_build = posix;
    if (posix) {
      options.binary = HEXNOTE_POSIX_PROGRAM;
      options.search_path = tools_.string();
    }
    options.environment = {{"DISPLAY", display_->name()}, {"WAYLAND_DISPLAY", ""}};
    return options;
  }

  // The outcome of the sender `run`, killed when it has not ended within
  // `seconds`: a sender that never sees an acknowledgement waits for ever.
  Outcome finish_within(Started& run, int seconds) {
    std::atomic<bool> ended = false;
    std::thread watchdog([&] {
      for (int step = 0; step < seconds * 20 && !ended; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!ended) ::kill(run.pid, SIGKILL);
    });
    Outcome outcome = finish(run);
    ended = true;
    watchdog.join();
    return outcome;
  }

  // Waits until the receiver's stderr holds `text`; false when it does not
  // within `seconds`.
  bool receiver_says(const std::string& text, int seconds) const {
    for (int step = 0; step < seconds * 20; ++step) {
      if (read_file(root_ / "receiver.err").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::unique_ptr<WineSession> session_;
};

// Texts of at most 8 KiB: 3728 bytes of the file each.
constexpr std::size_t kWinePartBytes = 3728;

TEST_F(WineFollow, TheTwoBuildsHandAFileToEachOtherWithNoKeyPressed) {
  const struct {
    const char* direction;
    bool posix_sends;
  } cases[] = {{"Windows to POSIX", false}, {"POSIX to Windows", true}};
  unsigned seed = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    fs::remove_all(receiver_);
    fs::create_directories(receiver_);
    // Six parts, the last a short one.
    const std::string bytes = random_bytes(5 * kWinePartBytes + 1000, ++seed);
    write("data.bin", bytes);
    start_receiver(!c.posix_sends);
    ASSERT_TRUE(receiver_says("following the clipboard", 30)) << read_file(root_ / "receiver.err");
    Started started = start({"--copy", "--part-size", "8K", "data.bin"}, sender(c.posix_sends));
    const Outcome sent = finish_within(started, 40);
    EXPECT_EQ(sent.status, 0) << sent.err;
    // Each part the sender put was acknowledged before the next: none twice.
    std::string said = sent.err;
    std::erase(said, '\r');
    EXPECT_NE(said.find("part 6/6 of data.bin (1000 bytes) on the clipboard"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 6) << said;
    ASSERT_EQ(wait_for_receiver(30), 0) << read_file(root_ / "receiver.err");
    EXPECT_TRUE(read_file(receiver_ / "data.bin") == bytes);
    EXPECT_EQ(received(), std::set<std::string>{"data.bin"});
    EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
  }
}

TEST_F(WineFollow, CtrlCOnTheWindowsSideLeavesOnlyVerifiedParts) {
  const struct {
    const char* interrupted;
    bool posix_sends;
  } cases[] = {{"the Windows sender", false}, {"the Windows receiver", true}};
  unsigned seed = 80;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interrupted);
    fs::remove_all(receiver_);
    fs::create_directories(receiver_);
    const std::string bytes = random_bytes(12 * kWinePartBytes, ++seed);
    write("data.bin", bytes);
    start_receiver(!c.posix_sends);
    ASSERT_TRUE(receiver_says("following the clipboard", 30)) << read_file(root_ / "receiver.err");
    Started sender = start({"--copy", "--part-size", "8K", "data.bin"}, this->sender(c.posix_sends));
    ASSERT_TRUE(receiver_says(": part 3/12 kept", 30)) << read_file(root_ / "receiver.err");
    // Wine turns SIGINT into the console's Ctrl+C.
    const pid_t windows_side = c.posix_sends ? receiver_pid_ : sender.pid;
    const pid_t other_side = c.posix_sends ? sender.pid : receiver_pid_;
    ::kill(windows_side, SIGINT);
    if (c.posix_sends) {
      EXPECT_NE(wait_for_receiver(20), 0);
    }
    // The other side, left waiting, is interrupted in turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(other_side, SIGINT);
    const Outcome sent = finish_within(sender, 20);
    EXPECT_NE(sent.status, 0);
    EXPECT_NE(sent.err.find("hexnote: interrupted"), std::string::npos) << sent.err;
    if (!c.posix_sends) {
      EXPECT_NE(wait_for_receiver(20), 0);
    }
    EXPECT_NE(read_file(root_ / "receiver.err").find("hexnote: interrupted"), std::string::npos)
        << read_file(root_ / "receiver.err");
    // The sender left the folder as it was; the receiver its verified
    // parts and their record.
    EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
    const std::size_t parts = verified_parts(bytes, kWinePartBytes);
    EXPECT_GE(parts, 3u);
    EXPECT_LT(parts, 12u);
  }
}

}  // namespace
}  // namespace hexnote::testing

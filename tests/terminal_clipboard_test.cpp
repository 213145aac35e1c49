// The terminal as the clipboard, where no other can be reached: runs in a
// tmux of each test's own, without a display, as over SSH; the Windows
// build under wine, in a window station of its own.
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "display.h"
#include "end_to_end.h"
#include "small_file_system.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

// `text` quoted for sh.
std::string sh_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What `command` printed on stdout, and its exit status.
std::pair<int, std::string> command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, out};
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs in a tmux of the test's own.
class InTmux : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    HEXNOTE_NEEDS_TOOL(have_program("tmux"), "tmux is missing");
    write_file(root_ / "tmux.conf", "set -g set-clipboard on\nset -g history-limit 100\n");
  }

  ~InTmux() override {
    if (started_) std::system(("tmux -S " + sh_quoted(socket_.string()) + " kill-server 2>/dev/null").c_str());
  }

  // tmux `arguments` on the test's own server.
  std::pair<int, std::string> tmux(const std::string& arguments) const {
    return command_output("tmux -S " + sh_quoted(socket_.string()) + " -f " + sh_quoted((root_ / "tmux.conf").string()) +
                          " " + arguments + " 2>/dev/null");
  }

  // Starts hexnote with `arguments` in the run's folder in a tmux window,
  // without a display; its stderr goes to the file "err", its exit status
  // to "status".
  void start_in_tmux(const std::string& arguments) { start_in_tmux_with("true", arguments, "true"); }

  void start_in_tmux_with(const std::string& before, const std::string& arguments, const std::string& after) {
    const std::string shell = "cd " + sh_quoted(work_.string()) + " && " + before +
                              "; env -u DISPLAY -u WAYLAND_DISPLAY " + program_ + " " + arguments +
                              " 2> " + sh_quoted((root_ / "err").string()) + "; echo $? > " +
                              sh_quoted((root_ / "status.tmp").string()) + "; " + after + "; mv " +
                              sh_quoted((root_ / "status.tmp").string()) + " " + sh_quoted((root_ / "status").string()) +
                              "; exec sleep 600";
    ASSERT_EQ(tmux("new-session -d -x 200 -y 50 " + sh_quoted(shell)).first, 0) << "tmux did not start";
    started_ = true;
  }

  // A new tmux server, for a test that starts a run more than once: one
  // that is still ending would turn the next session away.
  void restart_tmux() {
    tmux("kill-server");
    for (int tries = 0; tries < 100 && tmux("list-sessions").first == 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::filesystem::remove(socket_);
    std::filesystem::remove(root_ / "status");
  }

  // Starts hexnote --paste as start_in_tmux does, `before` run first in the
  // shell; the terminal's settings before and after go to "stty.before"
  // and "stty.after".
  void start_paste(const std::string& before = "true") {
    const std::string stty = "stty -g < /dev/tty > ";
    start_in_tmux_with(before + "; " + stty + sh_quoted((root_ / "stty.before").string()), "--paste",
                       stty + sh_quoted((root_ / "stty.after").string()));
  }

  // Waits until the pane shows `text`; false after 20 s.
  bool wait_for_pane(const std::string& text) const {
    for (int step = 0; step < 200; ++step) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Pastes `text` into the pane as a terminal would (line ends as CR);
  // `bracketed` with the marks, where the program asked for them.
  void paste_into_pane(const std::string& text, bool bracketed = false) {
    write_file(root_ / "paste.txt", text);
    ASSERT_EQ(tmux("load-buffer -b paste " + sh_quoted((root_ / "paste.txt").string())).first, 0);
    ASSERT_EQ(tmux(std::string("paste-buffer -d -b paste") + (bracketed ? " -p" : "")).first, 0);
  }

  // The run's exit status, once it has ended; -1 after 20 s.
  int wait_for_status() const {
    for (int step = 0; step < 200; ++step) {
      if (fs::exists(root_ / "status")) return std::stoi(read_file(root_ / "status"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::string pane() const { return tmux("capture-pane -p").second; }

  static std::string env_or(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
  }

  fs::path socket_ = root_ / "tmux.socket";
  bool started_ = false;
  std::string program_;  // the program under test, for sh
};

class TerminalClipboard : public InTmux {
 protected:
  void SetUp() override {
    if (on_windows()) GTEST_SKIP() << "the POSIX build's terminal clipboard; the Windows build's is ConsoleClipboard";
    InTmux::SetUp();
    program_ = sh_quoted(env_or("HEXNOTE_BINARY", "hexnote"));
  }
};

TEST_F(TerminalClipboard, CopyLandsInTmuxBufferThroughTheSequence) {
  const std::string bytes = random_bytes(20000, 52);
  write("data.bin", bytes);
  start_in_tmux("--copy data.bin");
  ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
  EXPECT_EQ(read_file(root_ / "err"), "");
  const auto [status, buffer] = tmux("show-buffer");
  ASSERT_EQ(status, 0) << "no tmux buffer";
  EXPECT_EQ(buffer, expected_dump("data.bin", bytes));
  EXPECT_NE(pane().find("hexnote: the dump went to tmux as a clipboard sequence (OSC 52)"), std::string::npos)
      << pane();
}

TEST_F(TerminalClipboard, CopyOfMoreThanATerminalTakesNamesPartSize) {
  // Its dump text is about 2.1 times as long: past what one sequence holds.
  write("big.bin", random_bytes(40000, 53));
  start_in_tmux("--copy big.bin");
  ASSERT_EQ(wait_for_status(), 1);
  const std::string err = read_file(root_ / "err");
  EXPECT_EQ(err.rfind("hexnote: terminal: ", 0), 0u) << err;
  EXPECT_NE(err.find("--part-size"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(tmux("show-buffer").first, 0) << "a buffer was set";
}

TEST_F(TerminalClipboard, PasteRebuildsFromWhatIsPastedWithEchoOffAndNoEndOfInput) {
  const std::string bytes = random_bytes(30000, 54);
  const std::string dump = expected_dump("pasted.bin", bytes);
  // As typed and with bracketed paste, which the shell asked of the
  // terminal before hexnote started.
  for (const bool bracketed : {false, true}) {
    SCOPED_TRACE(bracketed ? "bracketed" : "plain");
    std::filesystem::remove(work_ / "pasted.bin");
    restart_tmux();
    start_paste(bracketed ? "printf '\\033[?2004h'" : "true");
    ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
    paste_into_pane(dump, bracketed);
    ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
    EXPECT_EQ(read_file(root_ / "err"), "");
    EXPECT_EQ(read("pasted.bin"), bytes);
    // Not a digit of the dump was echoed.
    EXPECT_EQ(pane().find(dump.substr(0, 64)), std::string::npos) << pane();
    EXPECT_EQ(read_file(root_ / "stty.after"), read_file(root_ / "stty.before"));
  }
}

TEST_F(TerminalClipboard, PausesInsideTheFactsDoNotEndThePaste) {
  // A slow link stalls anywhere: between fact lines and inside one, for
  // longer than a pause that ends a text without facts.
  const std::string bytes = random_bytes(3000, 57);
  write("whole.bin", bytes);
  const std::string parts = run({"-o", "--part-size", "4K", "whole.bin"}).out;
  const std::string part = parts.substr(0, parts.find("\r\n--Begin ") + 2);
  std::filesystem::remove(work_ / "whole.bin");
  const std::string dump = expected_dump("whole.bin", bytes);
  const auto after = [](const std::string& text, const std::string& line) { return text.find(line) + line.size(); };
  const struct {
    const char* what;
    std::string text;
    std::vector<std::size_t> pauses;  // where the text stalls
    std::string said;
  } rows[] = {
      {"a whole file", dump, {after(dump, "--Size 3000\r\n"), after(dump, "--SHA256 ") + 30}, ""},
      // A part's name tells that its facts go on after the SHA-256.
      {"a part", part, {after(part, "--SHA256 ") + 66, after(part, "--Whole ") + 10},
       "hexnote: whole.bin: 1 of 2 parts here; still to come: 2\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart_tmux();
    start_paste();
    ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
    std::size_t at = 0;
    for (const std::size_t pause : row.pauses) {
      paste_into_pane(row.text.substr(at, pause - at));
      at = pause;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    paste_into_pane(row.text.substr(at));
    ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
    EXPECT_EQ(read_file(root_ / "err"), row.said);
  }
  EXPECT_EQ(read("whole.bin"), bytes);
  EXPECT_EQ(listing(), (std::set<std::string>{"whole.bin", "whole.bin.001", ".whole.bin.hexnote-parts"}));
}

TEST_F(TerminalClipboard, PastedFactsAreChecked) {
  // The pasted text's SHA-256 line comes through the terminal and is held
  // against the bytes: another digest rebuilds nothing.
  std::string dump = expected_dump("checked.bin", random_bytes(5000, 56));
  const std::size_t digest = dump.find("--SHA256 ") + 9;
  dump[digest] = dump[digest] == '0' ? '1' : '0';
  start_paste();
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  paste_into_pane(dump);
  EXPECT_EQ(wait_for_status(), 1) << read_file(root_ / "err");
  EXPECT_NE(read_file(root_ / "err").find("do not match its --SHA256 line"), std::string::npos) << read_file(root_ / "err");
  EXPECT_FALSE(exists("checked.bin"));
}

TEST_F(TerminalClipboard, ARepairReadsThePastedTextAgain) {
  // Two data lines joined on the way: only the reading that takes the line
  // for two matches the facts, and it reads the text kept from the paste.
  const std::string bytes = random_bytes(5000, 58);
  std::string dump = expected_dump("joined.bin", bytes);
  dump.erase(dump.find("\r\n", dump.find("\r\n") + 2), 2);
  start_paste();
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  paste_into_pane(dump);
  EXPECT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
  EXPECT_EQ(read_file(root_ / "err"), "");
  EXPECT_EQ(read("joined.bin"), bytes);
  EXPECT_EQ(listing(), std::set<std::string>{"joined.bin"});
}

TEST_F(TerminalClipboard, AFullDiskUnderTheCopyOfThePasteStillRebuildsAndRepairs) {
  // Room for the file but not for the text, 2.1 times its size, which the
  // run keeps beside it for a repair: two data lines joined on the way make
  // the repair read that copy.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs the superuser";
  const std::string bytes = random_bytes(20000, 60);
  std::string dump = expected_dump("full.bin", bytes);
  dump.erase(dump.find("\r\n", dump.find("\r\n") + 2), 2);
  {
    const SmallFileSystem small(work_, 16, "128k");
    if (!small.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(small.error());
    struct statvfs room;
    ASSERT_EQ(::statvfs(work_.c_str(), &room), 0);
    const std::uint64_t free_bytes = std::uint64_t{room.f_bavail} * room.f_frsize;
    const std::uint64_t left = bytes.size() + 8192;
    ASSERT_GT(free_bytes, left);
    write("filler", std::string(free_bytes - left, 'x'));
    start_paste();
    ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
    paste_into_pane(dump);
    EXPECT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
    EXPECT_EQ(read_file(root_ / "err"), "");
    EXPECT_EQ(read("full.bin"), bytes);
    EXPECT_EQ(listing(), (std::set<std::string>{"filler", "full.bin"}));
    // The shell stands in the folder until its server goes.
    restart_tmux();
  }
}

TEST_F(TerminalClipboard, CtrlCDuringAPasteRestoresTheTerminalAndLeavesNothing) {
  const std::string bytes = random_bytes(30000, 55);
  const std::string dump = expected_dump("cut.bin", bytes);
  // The shell waits on through the interrupt, to note the run's status.
  start_paste("trap true INT");
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  // Half the text, then Ctrl+C as the rest is awaited.
  paste_into_pane(dump.substr(0, dump.size() / 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(tmux("send-keys C-c").first, 0);
  const int status = wait_for_status();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_NE(read_file(root_ / "err").find("hexnote: interrupted"), std::string::npos) << read_file(root_ / "err");
  EXPECT_EQ(read_file(root_ / "stty.after"), read_file(root_ / "stty.before"));
  EXPECT_EQ(listing(), std::set<std::string>{});
}

TEST_F(TerminalClipboard, CtrlZDuringAPasteGivesTheShellItsTerminalAndFgTheRunsSettings) {
  const std::string bytes = random_bytes(30000, 59);
  const std::string dump = expected_dump("stopped.bin", bytes);
  // A shell with job control, which notes the terminal's settings once the
  // run has stopped and then brings it back.
  const std::string stty = "stty -g < /dev/tty > ";
  start_in_tmux_with("set -m; " + stty + sh_quoted((root_ / "stty.before").string()), "--paste",
                     stty + sh_quoted((root_ / "stty.stopped").string()) + "; fg > /dev/null; echo $? > " +
                         sh_quoted((root_ / "status.tmp").string()) + "; " + stty +
                         sh_quoted((root_ / "stty.after").string()));
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  const std::size_t half = dump.find("\r\n", dump.size() / 2) + 2;
  paste_into_pane(dump.substr(0, half));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(tmux("send-keys C-z").first, 0);
  // The shell makes the file before stty writes to it.
  const auto noted = [this] { return fs::exists(root_ / "stty.stopped") && fs::file_size(root_ / "stty.stopped") > 0; };
  for (int step = 0; step < 200 && !noted(); ++step) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(noted()) << pane();
  EXPECT_EQ(read_file(root_ / "stty.stopped"), read_file(root_ / "stty.before"));
  // Brought back, it reads on with its echo off again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  paste_into_pane(dump.substr(half));
  ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
  EXPECT_EQ(read("stopped.bin"), bytes);
  EXPECT_EQ(pane().find(dump.substr(half, 32)), std::string::npos) << pane();
  EXPECT_EQ(read_file(root_ / "stty.after"), read_file(root_ / "stty.before"));
  EXPECT_EQ(listing(), std::set<std::string>{"stopped.bin"});
}

// The Windows build under wine in tmux, started in a window station of its
// own as an SSH server starts a session's programs: its clipboard reaches
// no desktop, and the console's is the terminal's.
class ConsoleClipboard : public InTmux {
 protected:
  void SetUp() override {
    if (!on_windows()) GTEST_SKIP() << "the Windows build's console clipboard";
    InTmux::SetUp();
    const fs::path exe = std::getenv("HEXNOTE_WINDOWS_EXE");
    const fs::path launcher = exe.parent_path() / "station_launcher.exe";
    ASSERT_TRUE(fs::exists(launcher)) << launcher;
    // wine's console reads the terminal's bytes in the POSIX locale's
    // encoding: in the C locale, which a minimal system has, a character
    // outside ASCII would lose its high bits before the Windows build saw it.
    program_ = "LC_ALL=C.UTF-8 WINEDEBUG=-all WINEPREFIX=" + sh_quoted(wine_prefix_) + " wine " +
               sh_quoted(launcher.string()) + " " + sh_quoted((root_ / "modes").string()) + " " + sh_quoted(exe.string());
  }

  // The console's input and output modes before the run and after it, as
  // the launcher saw them.
  std::pair<std::string, std::string> modes() const {
    std::string text = read_file(root_ / "modes");
    if (text.ends_with("\n")) text.pop_back();
    const std::size_t after = text.find("\nafter ");
    if (!text.starts_with("before ") || after == std::string::npos) return {text, ""};
    return {text.substr(7, after - 7), text.substr(after + 7)};
  }
};

TEST_F(ConsoleClipboard, CopyGoesThroughTheConsoleToTheTerminal) {
  const std::string bytes = random_bytes(20000, 61);
  write("data.bin", bytes);
  start_in_tmux("--copy data.bin");
  ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
  EXPECT_EQ(read_file(root_ / "err"), "");
  const auto [status, buffer] = tmux("show-buffer");
  ASSERT_EQ(status, 0) << "no tmux buffer: the sequence did not get through the console";
  EXPECT_EQ(buffer, expected_dump("data.bin", bytes));
  EXPECT_NE(pane().find("hexnote: the dump went to the terminal as a clipboard sequence (OSC 52)"), std::string::npos)
      << pane();
  // The console takes escape sequences only while the run writes one.
  const auto [before, after] = modes();
  EXPECT_EQ(after, before);
}

TEST_F(ConsoleClipboard, PasteReadsTheConsoleWithEchoOffKeepsPairsWholeAndRepairs) {
  const std::string bytes = random_bytes(30000, 62);
  // A name with a character outside the BMP: the console gives it as the
  // two halves of a pair, in two keys.
  const std::string name = "\xF0\x9F\x98\x80 data.bin";
  std::string dump = expected_dump(name, bytes);
  // Two data lines joined: the repair reads the text kept from the paste.
  dump.erase(dump.find("\r\n", dump.find("\r\n") + 2), 2);
  start_in_tmux("--paste");
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  paste_into_pane(dump);
  ASSERT_EQ(wait_for_status(), 0) << read_file(root_ / "err");
  EXPECT_EQ(read_file(root_ / "err"), "");
  EXPECT_EQ(listing(), std::set<std::string>{name});
  EXPECT_EQ(read(name), bytes);
  EXPECT_EQ(pane().find(dump.substr(30, 40)), std::string::npos) << pane();
  const auto [before, after] = modes();
  EXPECT_EQ(after, before);
}

TEST_F(ConsoleClipboard, CtrlCDuringAPasteGivesTheConsoleItsModeBack) {
  const std::string dump = expected_dump("cut.bin", random_bytes(30000, 63));
  start_in_tmux("--paste");
  ASSERT_TRUE(wait_for_pane("hexnote: paste the dump here")) << pane();
  paste_into_pane(dump.substr(0, dump.size() / 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(tmux("send-keys C-c").first, 0);
  const int status = wait_for_status();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_NE(read_file(root_ / "err").find("hexnote: interrupted"), std::string::npos) << read_file(root_ / "err");
  const auto [before, after] = modes();
  EXPECT_EQ(after, before);
  EXPECT_EQ(listing(), std::set<std::string>{});
}

}  // namespace
}  // namespace hexnote::testing

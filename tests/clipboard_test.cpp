// The dump text onto the clipboard and back without an editor, through the
// programs that serve an X display's clipboard, on a display of each
// test's own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <thread>

#include "display.h"
#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class Clipboard : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (on_windows()) GTEST_SKIP() << "the Windows build's clipboard is tested with wine's, in WineClipboard";
    HEXNOTE_NEEDS_TOOL(have_program("Xvfb") && have_program("xclip") && have_program("xsel"),
                       "Xvfb, xclip or xsel is missing");
    display_ = std::make_unique<OwnDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    fs::create_directories(tools_);
  }

  // A run on the test's display, with only the clipboard programs
  // `tools` on the search path (links to the installed ones).
  RunOptions with_tools(const std::vector<std::string>& tools) {
    fs::remove_all(tools_);
    fs::create_directories(tools_);
    for (const std::string& tool : tools) fs::create_symlink(installed(tool), tools_ / tool);
    RunOptions options;
    options.search_path = tools_.string();
    options.environment = {{"DISPLAY", display_->name()}, {"WAYLAND_DISPLAY", ""}};
    return options;
  }

  static std::string installed(const std::string& tool) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
      if (fs::exists(folder + tool)) return folder + tool;
    }
    return "/usr/bin/" + tool;
  }

  std::string clipboard() const { return clipboard_of(display_->name()); }

  std::unique_ptr<OwnDisplay> display_;
  fs::path tools_ = root_ / "tools";
};

TEST_F(Clipboard, CopyThenPasteGivesTheFileBackAndLeavesTheClipboard) {
  const std::string bytes = random_bytes(300 * 1024 + 7, 23);
  // Each program puts, each takes: they serve one clipboard.
  const struct {
    std::vector<std::string> copy_with;
    std::vector<std::string> paste_with;
  } cases[] = {{{"xclip"}, {"xclip"}}, {{"xsel"}, {"xsel"}}, {{"xclip"}, {"xsel"}}, {{"xsel"}, {"xclip"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy_with.front() + " then " + c.paste_with.front());
    write("a.bin", bytes);
    const Outcome copied = run({"--copy", "a.bin"}, with_tools(c.copy_with));
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, "");
    EXPECT_EQ(copied.err, "");
    const std::string text = clipboard();
    EXPECT_EQ(text, run({"--stdout", "a.bin"}).out);
    EXPECT_TRUE(text.starts_with("--Begin \"a.bin\"\r\n")) << text.substr(0, 40);
    fs::remove(work_ / "a.bin");
    const Outcome pasted = run({"-p"}, with_tools(c.paste_with));
    EXPECT_EQ(pasted.status, 0) << pasted.err;
    EXPECT_EQ(pasted.out, "");
    EXPECT_EQ(pasted.err, "");
    EXPECT_TRUE(read("a.bin") == bytes);
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
    EXPECT_EQ(clipboard(), text);
  }
}

TEST_F(Clipboard, TextHexnoteDidNotWriteRebuildsNothing) {
  // A display whose clipboard nobody has set yet holds no text at all.
  Outcome outcome = run({"--paste"}, with_tools({"xclip"}));
  expect_failure(outcome, "hexnote: clipboard: xclip ended with status 1: ");
  EXPECT_TRUE(listing().empty());
  set_clipboard_of(display_->name(), "a shopping list\r\nmilk\r\n");
  for (const char* tool : {"xclip", "xsel"}) {
    SCOPED_TRACE(tool);
    outcome = run({"--paste"}, with_tools({tool}));
    expect_failure(outcome, "no --Begin line found");
    EXPECT_TRUE(listing().empty());
    EXPECT_EQ(clipboard(), "a shopping list\r\nmilk\r\n");
  }
}

TEST_F(Clipboard, WithoutAClipboardProgramTheMessageSaysWhatToInstall) {
  write("a.bin", "abc");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--copy", "a.bin"}, {"--paste"}}) {
    SCOPED_TRACE(args.front());
    const Outcome outcome = run(args, with_tools({}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "hexnote: clipboard: no xclip or xsel on the command search path; install xclip or xsel\n");
    // Found in the current folder, a program is still not run: anyone who
    // may write there could have put it there.
    RunOptions in_folder = with_tools({});
    fs::create_symlink(installed("xclip"), work_ / "xclip");
    in_folder.search_path = work_.string() + ":.";
    const Outcome not_here = run(args, in_folder);
    EXPECT_EQ(not_here.status, 1);
    EXPECT_EQ(not_here.err, outcome.err);
    fs::remove(work_ / "xclip");
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  }
  RunOptions no_display = with_tools({"xclip", "xsel"});
  no_display.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  const Outcome outcome = run({"--copy", "a.bin"}, no_display);
  expect_failure(outcome, "hexnote: clipboard: no display to reach (neither WAYLAND_DISPLAY nor DISPLAY is set)");
}

TEST_F(Clipboard, AClipboardProgramThatFailsIsNamedWithWhatItSaid) {
  write("a.bin", random_bytes(100000, 5));
  set_clipboard_of(display_->name(), "kept");
  RunOptions options = with_tools({});
  // One that ends early, reading nothing, and one that reads all and fails.
  for (const char* body : {"echo 'xclip: cannot reach the display' >&2; exit 3",
                           "/bin/cat > /dev/null; echo 'xclip: selection refused' >&2; exit 1"}) {
    SCOPED_TRACE(body);
    write_file(tools_ / "xclip", std::string("#!/bin/sh\n") + body + "\n");
    fs::permissions(tools_ / "xclip", fs::perms::owner_all);
    const Outcome outcome = run({"--copy", "a.bin"}, options);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.starts_with("hexnote: clipboard: xclip ended with status ")) << outcome.err;
    EXPECT_NE(outcome.err.find(": xclip: "), std::string::npos) << outcome.err;
    EXPECT_EQ(clipboard(), "kept");
  }
}

TEST_F(Clipboard, WaylandThroughWlClipboard) {
  HEXNOTE_NEEDS_TOOL(have_program("weston") && have_program("wl-copy") && have_program("wl-paste"),
                     "weston or wl-clipboard is missing");
  // A compositor in a window on the test's display, on a socket of this
  // test's own. Its headless backend has no seat, which wl-clipboard needs.
  const std::string socket = "hexnote-test-" + std::to_string(getpid());
  const fs::path runtime = root_ / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string start = "DISPLAY=" + display_->name() + " XDG_RUNTIME_DIR='" + runtime.string() +
                            "' weston --backend=x11-backend.so --socket=" +
                            socket + " --idle-time=0 > /dev/null 2>&1 & echo $! > '" + (root_ / "weston.pid").string() +
                            "'";
  ASSERT_EQ(std::system(start.c_str()), 0);
  for (int i = 0; i < 100 && !fs::exists(runtime / socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string pid = read_file(root_ / "weston.pid");
  struct Stop {
    std::string pid;
    ~Stop() { [[maybe_unused]] const int ended = std::system(("kill " + pid + " 2> /dev/null").c_str()); }
  } stop{pid};
  ASSERT_TRUE(fs::exists(runtime / socket)) << "weston did not start";
  // wl-copy runs cat to take its input.
  RunOptions options = with_tools({"wl-copy", "wl-paste", "cat"});
  options.environment = {{"WAYLAND_DISPLAY", socket}, {"XDG_RUNTIME_DIR", runtime.string()}, {"DISPLAY", ""}};
  const std::string bytes = random_bytes(200000, 9);
  write("w.bin", bytes);
  Outcome outcome = run({"-c", "w.bin"}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  fs::remove(work_ / "w.bin");
  outcome = run({"-p"}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(read("w.bin") == bytes);
  // Under Wayland alone, the message names what serves it.
  options.search_path = (root_ / "empty").string();
  outcome = run({"-p"}, options);
  EXPECT_EQ(outcome.err, "hexnote: clipboard: no wl-copy and wl-paste on the command search path; install wl-clipboard\n");
}

// The Windows build under wine, whose clipboard is the X display's that
// wine's desktop process serves: the display that process was started on.
// Each test starts the wine session of its prefix, which no other test
// uses meanwhile, anew on a display of its own, and ends it again.
class WineClipboard : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (!on_windows()) GTEST_SKIP() << "for the Windows build under wine";
    HEXNOTE_NEEDS_TOOL(have_program("Xvfb") && have_program("xclip"), "Xvfb or xclip is missing");
    display_ = std::make_unique<OwnDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    session_ = std::make_unique<WineSession>(display_->name());
  }

  void TearDown() override {
    session_.reset();
    EndToEnd::TearDown();
  }

  // A run of the Windows build, or with `posix` of the Linux one, on the
  // test's display.
  RunOptions on_display(bool posix = false) const {
    RunOptions options;
    options.posix_build = posix;
    if (posix) options.binary = HEXNOTE_POSIX_PROGRAM;
    options.environment = {{"DISPLAY", display_->name()}, {"WAYLAND_DISPLAY", ""}};
    return options;
  }
  RunOptions posix() const { return on_display(true); }

  std::string clipboard() const { return clipboard_of(display_->name()); }

  std::unique_ptr<OwnDisplay> display_;
  std::unique_ptr<WineSession> session_;
};

TEST_F(WineClipboard, TheTwoBuildsMoveAFileThroughTheClipboard) {
  // A name outside ASCII crosses as UTF-16 on one side, UTF-8 on the other.
  for (const std::string name : {"w.bin", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.bin"}) {
    SCOPED_TRACE(name);
    const std::string bytes = random_bytes(150000, 11);
    write(name, bytes);
    Outcome outcome = run({"--copy", name}, on_display());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    fs::remove(work_ / name);
    outcome = run({"--paste"}, posix());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(read(name) == bytes);
    const std::string back = random_bytes(90000, 12);
    write(name, back);
    outcome = run({"-c", name}, posix());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    fs::remove(work_ / name);
    outcome = run({"-p"}, on_display());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(read(name) == back);
    EXPECT_EQ(listing(), std::set<std::string>{name});
    fs::remove(work_ / name);
  }
  set_clipboard_of(display_->name(), "not a dump\n");
  expect_failure(run({"--paste"}, on_display()), "clipboard: no --Begin line found");
  EXPECT_TRUE(listing().empty());
}

TEST_F(WineClipboard, AClipboardHeldOpenIsWaitedForThenNamed) {
  const fs::path holder = fs::path(std::getenv("HEXNOTE_WINDOWS_EXE")).parent_path() / "clipboard_holder.exe";
  ASSERT_TRUE(fs::exists(holder)) << holder;
  write("h.bin", random_bytes(5000, 13));
  const auto hold_for = [&](int seconds) {
    fs::remove(root_ / "holding");
    const std::string command = "DISPLAY=" + display_->name() + " WINEDEBUG=-all wine '" + holder.string() + "' " +
                                std::to_string(seconds) + " '" + windows_spelling(root_ / "holding") +
                                "' > /dev/null 2>&1 &";
    EXPECT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 400 && !fs::exists(root_ / "holding"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(root_ / "holding"));
  };
  // Held for longer than hexnote waits: it gives up, naming the holder.
  hold_for(12);
  auto started = std::chrono::steady_clock::now();
  Outcome outcome = run({"--copy", "h.bin"}, on_display());
  const auto waited = std::chrono::steady_clock::now() - started;
  expect_failure(outcome, "hexnote: clipboard: clipboard_holder.exe (process ");
  EXPECT_NE(outcome.err.find(") holds it open; close that program, or try again when it is done"), std::string::npos)
      << outcome.err;
  EXPECT_GE(waited, std::chrono::seconds(4));
  std::this_thread::sleep_for(std::chrono::seconds(8));
  // Held for a moment: hexnote waits, then puts the text.
  hold_for(2);
  started = std::chrono::steady_clock::now();
  outcome = run({"--copy", "h.bin"}, on_display());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  // Wine hands the text to the display with its CR LF made LF.
  const std::string text = clipboard();
  EXPECT_TRUE(text.starts_with("--Begin \"h.bin\"\n")) << text.substr(0, 40);
}

class Pipes : public EndToEnd {};

TEST_F(Pipes, StdoutWritesTheDumpAndStdinRebuildsIt) {
  const std::string bytes = random_bytes(70000, 3);
  write("p.bin", bytes);
  const Outcome out = run({"-o", "p.bin"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  // The dump, then its facts.
  EXPECT_TRUE(out.out.starts_with(expected_dump("p.bin", bytes))) << out.out.substr(0, 80);
  fs::remove(work_ / "p.bin");
  RunOptions from_pipe;
  from_pipe.input = out.out.c_str();
  const Outcome in = run({"--stdin"}, from_pipe);
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, "");
  EXPECT_EQ(in.err, "");
  EXPECT_TRUE(read("p.bin") == bytes);
}

TEST_F(Pipes, ACutOffInputRebuildsNothing) {
  const std::string bytes = random_bytes(70000, 4);
  write("p.bin", bytes);
  const std::string text = run({"-o", "p.bin"}).out;
  fs::remove(work_ / "p.bin");
  const std::string cut = text.substr(0, text.size() / 2);
  RunOptions from_pipe;
  from_pipe.input = cut.c_str();
  expect_failure(run({"-i"}, from_pipe), "p.bin: the dump is cut off");
  EXPECT_TRUE(listing().empty());
  RunOptions nothing;
  expect_failure(run({"-i"}, nothing), "hexnote: standard input: no --Begin line found");
  RunOptions closed;
  closed.input_closed = true;
  // Wine gives a closed input a handle that fails to read.
  expect_failure(run({"-i"}, closed),
                 on_windows() ? "hexnote: standard input: " : "hexnote: standard input: closed; give the dump text on it");
  EXPECT_TRUE(listing().empty());
}

TEST_F(Pipes, ABrokenPipeIsOneLineAndStatus1) {
  write("big.bin", random_bytes(4 * 1024 * 1024, 8));
  // The reader takes a little and goes, as head does; hexnote starts with
  // SIGPIPE at its default, as from a shell.
  RunOptions into_head;
  into_head.output_taken = 100;
  const Outcome outcome = run({"--stdout", "big.bin"}, into_head);
  // Nothing at all: the program never started.
  if (outcome.out.empty() && on_windows()) std::cout << kWineStartFailure << "no output" << std::endl;
  EXPECT_EQ(outcome.out.size(), 100u);
  EXPECT_EQ(outcome.status, 1);
  std::string said = outcome.err;
  std::erase(said, '\r');
  EXPECT_EQ(said, "hexnote: standard output: Broken pipe\n");
  EXPECT_EQ(listing(), std::set<std::string>{"big.bin"});
}

}  // namespace
}  // namespace hexnote::testing

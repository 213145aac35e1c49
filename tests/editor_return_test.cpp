// Editors that return before the user is done: a terminal is asked, the
// window they leave is followed, and what they save however they save it is
// read.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

const char kPutPrompt[] = "hexnote: the editor returned at once: copy the text, close the editor's tab, then press Enter here";

// Whether the run has not ended yet.
bool still_running(const Started& started) {
  int status = 0;
  return waitpid(started.pid, &status, WNOHANG) == 0;
}

class EditorReturn : public EndToEnd {};

// What the terminal `started` runs at shows, once it shows `text`; fails
// the test after 20 s.
std::string wait_for_terminal_text(const Started& started, std::string_view text) {
  std::string shown;
  const auto until = steady_clock::now() + std::chrono::seconds(20);
  while (shown.find(text) == std::string::npos && steady_clock::now() < until) {
    pollfd terminal{started.terminal, POLLIN, 0};
    if (poll(&terminal, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = ::read(started.terminal, buffer, sizeof buffer);
    if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_NE(shown.find(text), std::string::npos) << shown;
  return shown;
}

TEST_F(EditorReturn, PutAsksAtItsTerminalItselfAndNoEnterTypedAheadAnswers) {
  // Under wine a terminal as standard input is no Windows console, and the
  // run waits for an answer the test cannot give (tried: it hangs); the
  // choice to ask is the shared put run's, shown here on POSIX.
  if (on_windows()) GTEST_SKIP() << "wine gives a run on a terminal no Windows console";
  HEXNOTE_NEEDS_TOOL(pseudo_terminal_available(), "no pseudo-terminal can be opened here (no /dev/pts)");
  // An editor that returns at once, once the test has typed ahead.
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\nstate=$HEXNOTE_EDITOR_STATE\n: > \"$state/started\"\n"
                                     "while [ ! -f \"$state/go\" ]; do sleep 0.01; done\ncp \"$1\" \"$state/seen\"\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("a.bin", "abc");
  // Standard error goes to a file: the question goes to the terminal.
  Started started = start({"a.bin"}, {.terminal = true});
  wait_for_state("started");
  ASSERT_EQ(::write(started.terminal, "\n", 1), 1);
  signal_editor("go");
  const std::string shown = wait_for_terminal_text(started, "press Enter here");
  EXPECT_NE(shown.find(std::string(kPutPrompt) + "\r\n"), std::string::npos) << shown;
  // The user copies the text from the file while hexnote waits; the Enter
  // typed before the question did not answer it.
  EXPECT_EQ(read(".jputhexdump.txt.d/jputhexdump.txt"), expected_dump("a.bin", "abc"));
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_TRUE(still_running(started));
  ASSERT_EQ(::write(started.terminal, "\n", 1), 1);
  const Outcome outcome = finish(started);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
}

TEST_F(EditorReturn, ATerminalEditorQuitAtOnceBringsNoQuestion) {
  if (on_windows()) GTEST_SKIP() << "wine gives a run on a terminal no Windows console";
  HEXNOTE_NEEDS_TOOL(pseudo_terminal_available(), "no pseudo-terminal can be opened here (no /dev/pts)");
  // As nano or vi quit within a second: the terminal's settings changed
  // while it ran.
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\ncp \"$1\" \"$HEXNOTE_EDITOR_STATE/seen\"\n"
                                     "stty -icanon -echo\nsleep 0.2\nstty icanon echo\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("a.bin", "abc");
  const auto begin = steady_clock::now();
  const Outcome outcome = run({"a.bin"}, {.terminal = true});
  EXPECT_LT(steady_clock::now() - begin, std::chrono::seconds(3));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
}

TEST_F(EditorReturn, WithoutATerminalNothingIsAskedAndWhatNothingReadIsAWarning) {
  // Put: an editor that returned at once and left the file unread, as a
  // launcher that hands it to a window that has not read it yet, is given
  // a grace period, then named; get: a waiting editor closed on an empty
  // file fails at once, though an answer could be read.
  if (on_windows()) GTEST_SKIP() << "the POSIX editor doubles";
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\necho \"$*\" >> \"$HEXNOTE_EDITOR_STATE/calls\"\n"
                                     "[ -f \"$HEXNOTE_EDITOR_STATE/wait\" ] && sleep 1.2\nexit 0\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  write("a.bin", "abc");
  const auto begin = steady_clock::now();
  expect_warning(run({"a.bin"}),
                 "hexnote: jputhexdump.txt: the editor returned at once, and nothing read the dump within 3 "
                 "seconds: it may not have been shown; run hexnote at a terminal, which is asked, or with an "
                 "editor that waits");
  EXPECT_GE(steady_clock::now() - begin, std::chrono::seconds(3));
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  signal_editor("wait");
  const Outcome got = run({}, {.input = "\n"});
  EXPECT_EQ(error_lines(got),
            std::vector<std::string>{"hexnote: jgethexdump.txt: nothing had been saved when the editor returned"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
}

TEST_F(EditorReturn, PutAsksNothingWithoutATerminalOrFromAnEditorThatWaited) {
  // Without a terminal an editor that returned at once and read the file
  // is not asked after, and not a plain success either: nobody said the
  // text was seen.
  write("a.bin", "abc");
  const struct {
    const char* what;
    RunOptions options;
    bool hold;
  } cases[] = {
      {"input at its end", {}, false},
      {"input closed", {.input_closed = true}, false},
      {"a pipe with a line in it", {.input = "\n"}, false},
      {"a terminal, and an editor that waited", {.terminal = true}, true},
  };
  std::ofstream(state_ / "at_once").close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (on_windows() && c.options.terminal) continue;
    if (c.options.terminal && !pseudo_terminal_available()) {
      // The other cases still hold where no pseudo-terminal can be opened.
      if (under_ci()) ADD_FAILURE() << "no pseudo-terminal can be opened here (no /dev/pts)";
      continue;
    }
    if (c.hold) hold_editor();
    Started started = start({"a.bin"}, c.options);
    if (c.hold) {
      wait_until_editor_holds();
      std::this_thread::sleep_for(milliseconds(1200));
      release_editor();
    }
    const auto begin = steady_clock::now();
    const Outcome outcome = finish(started);
    // The Windows double shows a window, which the run follows until it
    // closes: that editor did not return at once.
    if (c.hold || on_windows()) {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.err, "");
    } else {
      expect_warning(outcome, kReturnedAtOnce);
      // Read at once, so the grace period is not waited out.
      EXPECT_LT(steady_clock::now() - begin, std::chrono::seconds(2));
    }
    EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  }
}

TEST_F(EditorReturn, GetReadsATextSavedAsANewFileInTheExchangeFilesPlace) {
  if (on_windows()) GTEST_SKIP() << "the POSIX editor double saves these ways";
  for (const char* way : {"rename", "recreate"}) {
    SCOPED_TRACE(way);
    std::ofstream(state_ / "save_by") << way << "\n";
    write("x.bin", "old");
    paste(expected_dump("x.bin", std::string("saved by ") + way));
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read("x.bin"), std::string("saved by ") + way);
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
  }
}

TEST_F(EditorReturn, GetRefusesALinkOrAnotherUsersFileInTheExchangeFilesPlace) {
  if (on_windows()) GTEST_SKIP() << "POSIX links and owners";
  const struct {
    const char* way;
    const char* reason;
  } cases[] = {
      {"link", "hexnote: jgethexdump.txt: a link stands at this name now; it is not followed"},
      {"other_owner", "hexnote: jgethexdump.txt: another user's file stands at this name now; it is not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (std::string(c.way) == "other_owner" && geteuid() != 0) {
      // Only the superuser can give a file away.
      continue;
    }
    std::ofstream(state_ / "save_by") << c.way << "\n";
    paste(expected_dump("x.bin", "planted"));
    const Outcome outcome = run({});
    expect_failure(outcome, c.reason);
    EXPECT_TRUE(listing().empty());
  }
}

// Whether anything under `folder` other than `except` may be read by others,
// or lies in a folder they may enter.
bool anything_open_to_others(const fs::path& folder, const std::string& except) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == except) continue;
    const fs::perms perms = fs::symlink_status(entry.path()).permissions();
    if ((perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) return true;
  }
  return false;
}

TEST_F(EditorReturn, AnInterruptEndsTheEditorFirstAndLeavesNothingOfWhatItWrote) {
  // On Windows the editor is ended through the job object it runs in
  // (EditorWindow.AnInterruptWhileTheWindowIsFollowedEndsTheEditor...).
  if (on_windows()) GTEST_SKIP() << "POSIX signals";
  // An editor that, like nano, gives the terminal its settings back and
  // saves its text aside when it is told to end, and notes the signal.
  // Its shell's own word on the killed sleep goes nowhere.
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\nexec 2> /dev/null\n"
                                     "ended() { stty icanon echo; cp \"$1\" \"$1.save\"; "
                                     "echo $2 > \"$HEXNOTE_EDITOR_STATE/ended_by\"; exit 1; }\n"
                                     "trap 'ended \"$1\" TERM' TERM\ntrap 'ended \"$1\" HUP' HUP\n"
                                     ": > \"$HEXNOTE_EDITOR_STATE/holding\"\n"
                                     "while :; do sleep 0.05; done\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  const struct {
    int signal;
    const char* editor_ended_by;
  } cases[] = {{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGQUIT, "TERM"}, {SIGINT, "TERM"}};
  // At a terminal the editor has it while it runs, and must still have it
  // while it ends: a group in the background that sets the terminal's
  // settings is stopped, and would be killed before it saved anything.
  std::vector<bool> at_terminal{false};
  if (pseudo_terminal_available()) {
    at_terminal.push_back(true);
  } else if (under_ci()) {
    ADD_FAILURE() << "no pseudo-terminal can be opened here (no /dev/pts)";
  }
  for (const auto& c : cases) {
    for (const bool put : {true, false}) {
      for (const bool terminal : at_terminal) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (put ? ", put" : ", get") +
                     (terminal ? ", at a terminal" : ""));
        write("x.bin", "mine");
        Started started = start(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{},
                                {.terminal = terminal, .controlling_terminal = terminal});
        wait_until_editor_holds();
        ASSERT_EQ(kill(started.pid, c.signal), 0);
        const Outcome outcome = finish(started);
        EXPECT_EQ(outcome.status, 128 + c.signal);
        EXPECT_EQ(outcome.err, "hexnote: interrupted\n");
        EXPECT_EQ(read_file(state_ / "ended_by"), std::string(c.editor_ended_by) + "\n");
        // The text the editor saved aside went with the private folder; no
        // core file holds the data either.
        EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
        fs::remove(state_ / "ended_by");
        fs::remove(state_ / "holding");
      }
    }
  }
}

TEST_F(EditorReturn, WhatAnEditorWritesAfterTheRunIsNeverOpenToOthersAndTheNextRunClearsIt) {
  // The Windows build's private folder is open to its user alone by its
  // access list, which wine, running every program as one POSIX user, does
  // not enforce (EditorWindow.ThePrivateFolderIsOpenToItsUserAlone reads it).
  if (on_windows()) GTEST_SKIP() << "POSIX permissions";
  // An editor that leaves a backup, as joe does, returns at once and
  // writes the file back a moment later, as an editor that kept its tab
  // does, by the name it was given and by its full path.
  std::ofstream(bin_ / "notepad") << "#!/bin/sh\n"
                                     "state=$HEXNOTE_EDITOR_STATE\n"
                                     "full=$(pwd)/$1\n"
                                     "cp \"$1\" \"$1~\"\n"
                                     "if [ -f \"$state/paste\" ]; then cat \"$state/paste\" > \"$1\"; fi\n"
                                     "(sleep 0.5; echo back > \"$1\"; echo back > \"$full\"; : > \"$state/written_back\") "
                                     "> /dev/null 2>&1 &\n";
  fs::permissions(bin_ / "notepad", fs::perms::all);
  for (const bool put : {true, false}) {
    SCOPED_TRACE(put ? "put" : "get");
    write("x.bin", "mine");
    if (!put) paste(expected_dump("x.bin", "pasted"));
    const Outcome outcome = run(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
    // Returned at once, with no terminal to ask at: put cannot tell that
    // the text was seen.
    EXPECT_EQ(outcome.status, put ? 2 : 0) << outcome.err;
    wait_for_state("written_back");
    EXPECT_FALSE(anything_open_to_others(work_, "x.bin"));
    fs::remove(state_ / "written_back");
    fs::remove(state_ / "paste");
  }
  // What an ended run's editor left in a private folder goes with the next
  // run.
  fs::create_directory(work_ / ".jgethexdump.txt.d");
  fs::permissions(work_ / ".jgethexdump.txt.d", fs::perms::owner_all);
  write(".jgethexdump.txt.d/jgethexdump.txt~", "an old paste");
  write(".jgethexdump.txt.d/jgethexdump.txt", "an old paste");
  fs::remove(bin_ / "notepad");
  fs::copy_file(fs::path(HEXNOTE_SOURCE_DIR) / "tests" / "editor_double" / "notepad", bin_ / "notepad");
  paste(expected_dump("y.bin", "next"));
  const Outcome next = run({});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(listing(), (std::set<std::string>{"x.bin", "y.bin"}));
}

TEST_F(EditorReturn, WhatAnEndedRunLeftGoesWithTheNextRunOfTheOtherMode) {
  // The private folders an ended run of each mode left, with the dump and
  // the paste in them; no run holds them.
  for (const bool put : {true, false}) {
    SCOPED_TRACE(put ? "a put run after a get run" : "a get run after a put run");
    const std::string left = put ? ".jgethexdump.txt" : ".jputhexdump.txt";
    make_folder(left + ".d");
    write(left + ".d/" + left.substr(1), "what an ended run left");
    write("x.bin", "mine");
    if (!put) paste(expected_dump("x.bin", "pasted"));
    const Outcome outcome = run(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    fs::remove(state_ / "paste");
  }
}

TEST_F(EditorReturn, AKilledRunsTextGoesWithTheNextRunOfEitherModeAndALiveRunsStays) {
  if (on_windows()) GTEST_SKIP() << "POSIX signals";
  for (const bool killed_put : {true, false}) {
    SCOPED_TRACE(killed_put ? "a killed put, then a get" : "a killed get, then a put");
    const std::string left = killed_put ? ".jputhexdump.txt" : ".jgethexdump.txt";
    write("x.bin", "mine");
    if (!killed_put) paste(expected_dump("x.bin", "pasted"));
    hold_editor();
    Started killed = start(killed_put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
    wait_until_editor_holds();
    ASSERT_EQ(kill(killed.pid, SIGKILL), 0);
    finish(killed);
    release_editor();
    ASSERT_TRUE(exists(left + ".d/" + left.substr(1)));
    ASSERT_TRUE(exists(left + ".lock"));
    fs::remove(state_ / "paste");
    // A run of the other mode, while one of the killed run's mode is live:
    // the live run's folder stays; once it has ended, what the killed run
    // left goes with the next run of either mode.
    const std::vector<std::string> other_args =
        killed_put ? std::vector<std::string>{} : std::vector<std::string>{"x.bin"};
    if (killed_put) paste(expected_dump("y.bin", "next"));
    const Outcome next = run(other_args);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(listing(), killed_put ? (std::set<std::string>{"x.bin", "y.bin"}) : std::set<std::string>{"x.bin"});
    fs::remove(work_ / "y.bin");
    fs::remove(state_ / "paste");
  }
  // A live run's private folder stays through a run of the other mode.
  write("x.bin", "mine");
  hold_editor("jputhexdump.txt");
  Started live = start({"x.bin"});
  wait_until_editor_holds();
  paste(expected_dump("y.bin", "next"));
  EXPECT_EQ(run({}).status, 0);
  EXPECT_TRUE(exists(".jputhexdump.txt.d/jputhexdump.txt"));
  release_editor();
  const Outcome outcome = finish(live);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(listing(), (std::set<std::string>{"x.bin", "y.bin"}));
}

// The editor double that returns at once and leaves a window, under wine.
// Its windows are seen by the runs of its own test alone: every test takes a
// wine prefix of its own (see EndToEnd::take_wine_prefix).
class EditorWindow : public EndToEnd {
 protected:
  void SetUp() override {
    if (!on_windows()) GTEST_SKIP() << "Windows only";
    EndToEnd::SetUp();
    if (!use_window_editor()) {
      if (under_ci()) FAIL() << "the Windows build has no window_double/notepad.exe";
      GTEST_SKIP() << "the Windows build has no window_double/notepad.exe";
    }
    window_editor_ = true;
  }
  void TearDown() override {
    if (!window_editor_) return;
    // No window of a failed test stays open for the next in its prefix.
    signal_editor("close");
    for (int i = 0; i < 100 && fs::exists(state_ / "window_shown") && !fs::exists(state_ / "window_closed"); ++i) {
      std::this_thread::sleep_for(milliseconds(50));
    }
  }

  // Waits until the double's window has closed, so that the next run's
  // window is the only one.
  void wait_until_window_closed() {
    wait_for_state("window_closed");
    for (const char* record : {"close", "window_shown", "window_closed", "saved", "retitle", "save", "title"}) {
      fs::remove(state_ / record);
    }
  }

  bool window_editor_ = false;
};

TEST_F(EditorWindow, PutWaitsForTheWindowAndRemovesTheFileWhenItCloses) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "a window shown late" : "a window shown at once");
    if (late) signal_editor("show_late");
    write("a.bin", "abc");
    Started started = start({"a.bin"});
    wait_for_state("window_shown");
    // Long after the editor's return, the window still shows the file.
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(still_running(started));
    EXPECT_TRUE(exists(".jputhexdump.txt.d/jputhexdump.txt"));
    signal_editor("close");
    const Outcome outcome = finish(started);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jputhexdump.txt"});
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
    wait_until_window_closed();
    fs::remove(state_ / "show_late");
  }
}

TEST_F(EditorWindow, ThePrivateFolderIsOpenToItsUserAlone) {
  // wine enforces no access list, and keeps none: the list it shows comes
  // from the POSIX mode it gave the folder from the list hexnote asked for.
  // A folder made with no list of its own gives everyone read access there.
  // (That it is hidden wine cannot show: it hides every name with a dot.)
  const fs::path reader = fs::path(std::getenv("HEXNOTE_WINDOWS_EXE")).parent_path() / "access_reader.exe";
  ASSERT_TRUE(fs::exists(reader)) << reader;
  for (const bool put : {true, false}) {
    SCOPED_TRACE(put ? "put" : "get");
    write("x.bin", "mine");
    Started started = start(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
    wait_for_state("window_shown");
    const fs::path folder = work_ / (put ? ".jputhexdump.txt.d" : ".jgethexdump.txt.d");
    const std::string command = "WINEPREFIX='" + wine_prefix_ + "' WINEDEBUG=-all wine '" + reader.string() + "' '" +
                                windows_spelling(folder) + "' > '" + (root_ / "access").string() + "' 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::istringstream told(read_file(root_ / "access"));
    for (std::string line; std::getline(told, line);) lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(lines.size(), 2u) << read_file(root_ / "access");
    // Each entry of the list, "(A;OICI;FA;;;SID)", allows the user or the
    // system, and the user is among them.
    const std::string& list = lines[0];
    const std::string& user = lines[1];
    bool user_allowed = false;
    for (std::size_t open = list.find('('); open != std::string::npos; open = list.find('(', open + 1)) {
      const std::string entry = list.substr(open + 1, list.find(')', open) - open - 1);
      const std::string sid = entry.substr(entry.rfind(';') + 1);
      EXPECT_TRUE(entry.starts_with("A;") && (sid == user || sid == "SY")) << list;
      user_allowed = user_allowed || sid == user;
    }
    EXPECT_TRUE(user_allowed) << list;
    // Shown for a while, so that the run has found the window to follow.
    std::this_thread::sleep_for(milliseconds(1500));
    signal_editor("close");
    const Outcome outcome = finish(started);
    EXPECT_EQ(outcome.status, put ? 0 : 1) << outcome.err;
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    wait_until_window_closed();
  }
}

TEST_F(EditorWindow, GetRebuildsWhatWasSavedWhenTheWindowClosesWithoutAskingForEnter) {
  const struct {
    const char* title;  // empty: the double's own
  } cases[] = {{""}, {"*jgethexdump - Notepad"}, {"Z:\\work\\jgethexdump.txt - Another Editor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (*c.title != '\0') std::ofstream(state_ / "title") << c.title;
    write("x.bin", "old");
    std::ofstream(state_ / "save", std::ios::binary) << expected_dump("x.bin", "saved in the window");
    Started started = start({}, {.input = "\n"});
    wait_for_state("saved");
    signal_editor("close");
    const Outcome outcome = finish(started);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read("x.bin"), "saved in the window");
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    wait_until_window_closed();
  }
}

TEST_F(EditorWindow, GetFailsWhenTheWindowClosesUnsaved) {
  write("x.bin", "old");
  Started started = start({}, {.input = "\n"});
  wait_for_state("window_shown");
  // As long as a user takes at least, so that the window is seen.
  std::this_thread::sleep_for(milliseconds(1000));
  signal_editor("close");
  const Outcome outcome = finish(started);
  expect_failure(outcome, "hexnote: jgethexdump.txt: nothing had been saved when the editor's window closed");
  EXPECT_EQ(read("x.bin"), "old");
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(EditorWindow, AWindowRetitledAwayFromTheFileCountsAsClosed) {
  write("a.bin", "abc");
  Started started = start({"a.bin"});
  wait_for_state("window_shown");
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_TRUE(still_running(started));
  signal_editor("retitle");
  const Outcome outcome = finish(started);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  signal_editor("close");
  wait_until_window_closed();
}

TEST_F(EditorWindow, AWindowOfAnotherFileIsNotFollowed) {
  std::ofstream(state_ / "title") << "xjputhexdump.txt.bak - Double";
  write("a.bin", "abc");
  const auto begin = steady_clock::now();
  Started started = start({"a.bin"});
  wait_for_state("window_shown");
  const Outcome outcome = finish(started);
  const auto took = steady_clock::now() - begin;
  // Nothing showed or read the file: the run says so.
  expect_warning(outcome,
                 "hexnote: jputhexdump.txt: the editor returned at once, and nothing read the dump within 3 "
                 "seconds: it may not have been shown; run hexnote at a terminal, which is asked, or with an "
                 "editor that waits");
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  // The window was looked for a while, then given up.
  EXPECT_GE(took, std::chrono::seconds(3));
  EXPECT_TRUE(fs::exists(state_ / "window_shown") && !fs::exists(state_ / "window_closed"));
  signal_editor("close");
  wait_until_window_closed();
}

TEST_F(EditorWindow, AnInterruptWhileTheWindowIsFollowedEndsTheEditorAndLeavesNothing) {
  // The window's process is the editor's detached copy, which outlives the
  // editor's own start: the job the run put the editor in takes it too.
  std::ofstream(state_ / "heartbeat").close();
  const auto beats = [this] { return read_file(state_ / "alive"); };
  for (const bool put : {true, false}) {
    SCOPED_TRACE(put ? "put" : "get");
    write("x.bin", "mine");
    Started started = start(put ? std::vector<std::string>{"x.bin"} : std::vector<std::string>{});
    wait_for_state("window_shown");
    std::this_thread::sleep_for(milliseconds(1000));
    // Under load the double's first beats may come late: up to 10 seconds
    // for two readings that differ.
    std::string before = beats();
    bool moved = false;
    for (int i = 0; i < 100 && !moved; ++i) {
      std::this_thread::sleep_for(milliseconds(100));
      const std::string now = beats();
      moved = !before.empty() && !now.empty() && now != before;
      if (!now.empty()) before = now;
    }
    ASSERT_TRUE(moved) << "the window double's heartbeat never moved";
    // wine turns SIGINT into the console's Ctrl+C.
    ASSERT_EQ(kill(started.pid, SIGINT), 0);
    const Outcome outcome = finish(started);
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(outcome.err, "hexnote: interrupted\n");
    EXPECT_EQ(read("x.bin"), "mine");
    // Ended with the run, not closed by itself: no heartbeat since. (The
    // pause also lets wine delete the lock, a file deleted on close, which
    // it does when it closes the ended process's handles.)
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
    const std::string after = beats();
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(beats(), after) << "the editor's window still runs after the interrupt";
    EXPECT_FALSE(fs::exists(state_ / "window_closed"));
    for (const char* record : {"window_shown", "saved", "title", "alive"}) fs::remove(state_ / record);
  }
}

// Another user of the same screen: a run in a folder of its own, with a
// window double of its own, or a window of another program.
class Neighbour : public EndToEnd {
 public:
  explicit Neighbour(const std::string& wine_prefix) {
    wine_prefix_ = wine_prefix;
    SetUp();
    use_window_editor();
  }
  ~Neighbour() override {
    signal_editor("close");
    for (int i = 0; i < 100 && fs::exists(state_ / "window_shown") && !fs::exists(state_ / "window_closed"); ++i) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    if (program_ > 0) waitpid(program_, nullptr, 0);
  }
  void TestBody() override {}

  // Shows a window titled `title` of a program that no run started.
  void show_window_of_another_program(const std::string& title) {
    std::ofstream(state_ / "title") << title;
    program_ = fork();
    if (program_ == 0) {
      setenv("HEXNOTE_EDITOR_STATE", windows_spelling(state_).c_str(), 1);
      setenv("WINEPREFIX", wine_prefix_.c_str(), 1);
      setenv("WINEDEBUG", "-all", 1);
      const std::string program = windows_spelling(bin_ / "notepad.exe");
      const std::string file = windows_spelling(state_ / "document.txt");
      execlp("wine", "wine", program.c_str(), "--window", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    wait_for_state("window_shown");
  }

  using EndToEnd::finish;
  using EndToEnd::signal_editor;
  using EndToEnd::start;
  using EndToEnd::wait_for_state;
  using EndToEnd::write;

 private:
  pid_t program_ = -1;
};

// Whether the run `started` ends within `limit`.
bool ends_within(const Started& started, std::chrono::seconds limit) {
  for (const auto until = steady_clock::now() + limit; steady_clock::now() < until;) {
    if (!still_running(started)) return true;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return !still_running(started);
}

TEST_F(EditorWindow, AnotherRunsWindowIsNotFollowed) {
  for (const bool put : {true, false}) {
    SCOPED_TRACE(put ? "put" : "get");
    const std::vector<std::string> args = put ? std::vector<std::string>{"a.bin"} : std::vector<std::string>{};
    // The other run's window shows the name before this run's window does.
    Neighbour other(wine_prefix_);
    other.write("a.bin", "other");
    Started theirs = other.start(args);
    other.wait_for_state("window_shown");
    signal_editor("show_late");
    write("a.bin", "abc");
    if (!put) std::ofstream(state_ / "save", std::ios::binary) << expected_dump("a.bin", "saved here");
    Started ours = start(args);
    // The other run's window closes before this run's has shown: this run
    // goes on waiting for its own.
    std::this_thread::sleep_for(milliseconds(300));
    other.signal_editor("close");
    EXPECT_TRUE(ends_within(theirs, std::chrono::seconds(10)));
    wait_for_state(put ? "window_shown" : "saved");
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(still_running(ours));
    EXPECT_TRUE(exists(put ? ".jputhexdump.txt.d/jputhexdump.txt" : ".jgethexdump.txt.d/jgethexdump.txt"));
    signal_editor("close");
    const Outcome outcome = finish(ours);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    if (put) {
      EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
    } else {
      EXPECT_EQ(read("a.bin"), "saved here");
    }
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
    finish(theirs);
    wait_until_window_closed();
    fs::remove(state_ / "show_late");
  }
}

TEST_F(EditorWindow, AnotherProgramsWindowIsNotFollowed) {
  const struct {
    const char* what;
    bool put;
    bool before;  // shown before the run, else while its editor starts
  } cases[] = {{"put, shown while the editor starts", true, false}, {"get, shown before the run", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Neighbour browser(wine_prefix_);
    const std::string title = std::string(c.put ? "jputhexdump.txt" : "jgethexdump.txt") + " - Browser";
    if (c.before) browser.show_window_of_another_program(title);
    signal_editor("show_late");
    write("a.bin", "abc");
    if (!c.put) std::ofstream(state_ / "save", std::ios::binary) << expected_dump("a.bin", "saved here");
    Started started = start(c.put ? std::vector<std::string>{"a.bin"} : std::vector<std::string>{});
    if (!c.before) browser.show_window_of_another_program(title);
    wait_for_state(c.put ? "window_shown" : "saved");
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_TRUE(still_running(started));
    signal_editor("close");
    // The run ends with its editor's window, the other program's still open.
    const bool ended = ends_within(started, std::chrono::seconds(5));
    EXPECT_TRUE(ended);
    if (!ended) browser.signal_editor("close");
    const Outcome outcome = finish(started);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    if (c.put) {
      EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
    } else {
      EXPECT_EQ(read("a.bin"), "saved here");
    }
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
    wait_until_window_closed();
    fs::remove(state_ / "show_late");
  }
}

TEST_F(EditorWindow, AWaitingEditorsRunEndsWithItWhileAnotherRunsWindowIsOpen) {
  // The classic Notepad in two folders: each waits for its own.
  signal_editor("wait");
  write("a.bin", "abc");
  Started ours = start({"a.bin"});
  wait_for_state("window_shown");
  Neighbour other(wine_prefix_);
  other.signal_editor("wait");
  other.write("b.bin", "other");
  Started theirs = other.start({"b.bin"});
  other.wait_for_state("window_shown");
  std::this_thread::sleep_for(milliseconds(500));
  signal_editor("close");
  // No window is followed after the editor that waited has returned (a
  // wine process takes about 2 s to end once its window has closed).
  EXPECT_TRUE(ends_within(ours, std::chrono::seconds(8)));
  EXPECT_TRUE(still_running(theirs));
  other.signal_editor("close");
  const Outcome outcome = finish(ours);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(seen(), expected_dump("a.bin", "abc"));
  EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  EXPECT_EQ(other.finish(theirs).status, 0);
  wait_until_window_closed();
  fs::remove(state_ / "wait");
}

}  // namespace
}  // namespace hexnote::testing

// Runs the built program as a user would: in a fresh directory, with the
// editor double first on the command search path.
//
// HEXNOTE_BINARY names the program to run; HEXNOTE_WINDOWS_EXE instead names
// a hexnote.exe, run under wine with notepad.bat on wine's search path.
#ifndef HEXNOTE_TESTS_END_TO_END_H_
#define HEXNOTE_TESTS_END_TO_END_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "file_io.h"
#include "temp_folder.h"

namespace hexnote::testing {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  bool as_other_user = false;      // as an unprivileged user, where tests run as root
  long long file_size_limit = -1;  // largest file hexnote may write, in bytes
  // The Windows search path that wine puts first, in place of the editor
  // double's folder, where not empty.
  std::string windows_search_path = "";
  // Soft limits hexnote runs with, where not -1; the hard ones stay.
  long long address_space_limit = -1;  // bytes of address space
  long long open_files_limit = -1;     // file descriptors
  int umask = -1;                  // the umask hexnote runs with, where not -1
  // The run's folder first on the search path, by its absolute name and as
  // ".", as a careless PATH may have it.
  bool run_folder_on_path = false;
  // Standard input: /dev/null, unless it is closed or `input` is given.
  bool input_closed = false;
  const char* input = nullptr;
  // Standard output is a pipe whose reader takes this many bytes, then goes
  // as `head -c` does, where not npos; Outcome::out holds what it took.
  std::size_t output_taken = std::string::npos;
  // `input` is given only once the editor double's late paste has been saved.
  bool input_after_late_paste = false;
  // Standard input is a terminal, which the test types into through
  // Started::terminal.
  bool terminal = false;
  // That terminal is also the run's controlling terminal, with the run's
  // group in its foreground, as a shell's job at a terminal has it.
  bool controlling_terminal = false;
  // The locale wine runs in: its UTF-8 is how names reach the Linux file
  // system, and its language gives the ANSI code page (C: 1252, ja_JP: 932).
  std::string windows_locale = "C.UTF-8";
  // The locale a POSIX run has: with UTF-8, a pasted name that is not
  // UTF-8 is read in Windows-1252.
  std::string posix_locale = "C.UTF-8";
  std::string locale_folder = "";  // where a locale not installed on the system is
  // Under wine, hexnote.exe is started by the utf16_launcher beside it, which
  // makes each "\uXXXX" in an argument that UTF-16 unit.
  bool through_utf16_launcher = false;
  std::string binary = "";         // the program to run in place of HEXNOTE_BINARY
  // The POSIX build (HEXNOTE_BINARY) also where the Windows build is under
  // test, for a run that moves a file between the two.
  bool posix_build = false;
  std::string folder = "";         // the folder the run starts in, in place of the run's folder
  // The command search path in place of the editor double's folder and the
  // test's own search path, where not empty.
  std::string search_path = "";
  // Environment variables set for the run (an empty value unsets one).
  std::vector<std::pair<std::string, std::string>> environment = {};
};

// A run started and not yet waited for.
struct Started {
  int pid = -1;
  std::thread feeder;  // writes the run's input, where it has some
  int terminal = -1;   // the terminal's other side, where the input is one
  std::thread reader;  // takes the run's output from a pipe, where it goes to one
  std::shared_ptr<std::string> taken;  // what the reader took
};

bool on_windows();

// What stands before a line in a test's output that tells of wine failing to
// start a process; tests/run_all.sh runs a failed test with such a line
// once more.
inline constexpr const char* kWineStartFailure = "wine could not start a process: ";

// The warning of a put whose editor returned at once, having read the
// dump, with no terminal to ask at.
inline constexpr const char* kReturnedAtOnce =
    "hexnote: jputhexdump.txt: the editor returned at once: the dump was read and is removed, but it may not have "
    "been shown; run hexnote at a terminal, which is asked, or with an editor that waits";

// Whether the tests run under CI=true, where a tool a test needs must be
// there: its absence fails the test instead of skipping it.
bool under_ci();

// Opens a new pseudo-terminal: its controlling side, and in `name` the
// name of its other side; -1 where none can be opened.
int open_terminal(std::string& name);

// Whether a pseudo-terminal can be opened here, both its sides; a container
// without /dev/pts has none.
bool pseudo_terminal_available();

// In a test body: skips the test when `present` is false, for `what`, a
// tool it needs; under CI=true fails it instead.
#define HEXNOTE_NEEDS_TOOL(present, what)                    \
  do {                                                       \
    if (!(present)) {                                        \
      if (::hexnote::testing::under_ci()) FAIL() << (what);  \
      GTEST_SKIP() << (what);                                \
    }                                                        \
  } while (false)

// A second path into `folder` at `at` through bindfs, a FUSE file system
// that no lock taken through the first path reaches, and where the kernel
// leaves new files' permissions to the file system; unmounted when done.
class SecondPath {
 public:
  SecondPath(const std::filesystem::path& folder, const std::filesystem::path& at);
  ~SecondPath();
  SecondPath(const SecondPath&) = delete;
  SecondPath& operator=(const SecondPath&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// In a test body: skips the test where no SecondPath can be made (not the
// superuser), and where bindfs is missing, which under CI=true fails it.
#define HEXNOTE_NEEDS_SECOND_PATH()                                                                          \
  do {                                                                                                       \
    if (::hexnote::testing::on_windows()) GTEST_SKIP() << "a FUSE mount is a Linux folder";                 \
    if (geteuid() != 0) GTEST_SKIP() << "mounting a FUSE file system for the test needs the superuser";      \
    HEXNOTE_NEEDS_TOOL(std::system("command -v bindfs > /dev/null 2>&1") == 0 &&                             \
                           std::filesystem::exists("/dev/fuse"),                                             \
                       "bindfs or /dev/fuse is missing");                                                    \
  } while (false)

// `path` as the Windows build under wine names it: on drive Z:, with "\\".
std::string windows_spelling(const std::filesystem::path& path);

// The utf16_launcher.exe built beside the hexnote.exe under test.
std::string utf16_launcher();

// Random bytes, the same for the same seed.
std::string random_bytes(std::size_t count, unsigned seed);

// How many wine prefixes the Windows tests take turns in: as many as run at
// once (see EndToEnd::take_wine_prefix).
inline constexpr int kWinePrefixes = 8;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override;
  ~EndToEnd() override;

  Outcome run(const std::vector<std::string>& args, const RunOptions& options = {});
  // The same in two halves, for a run that a test interferes with.
  Started start(const std::vector<std::string>& args, const RunOptions& options = {});
  Outcome finish(Started& started);
  Outcome finish(Started&& started) { return finish(started); }

  // Makes the editor double wait, once called on `exchange` ("*": on any
  // file; "#2": on its second call in the run), until release_editor().
  void hold_editor(const std::string& exchange = "*");
  // Waits until the editor double is waiting.
  void wait_until_editor_holds() const;
  void release_editor();
  // The exit status the editor double ends with.
  void editor_exits_with(int status);
  // Puts the Windows editor double that returns at once and leaves a
  // window (tests/window_double) first on the search path; false where the
  // build has none.
  bool use_window_editor();
  // Waits until the state folder holds `name`, as an editor double notes
  // what it did; fails the test after `seconds`.
  void wait_for_state(const std::string& name, int seconds = 20) const;
  // Notes `name` in the state folder, as a signal to an editor double.
  void signal_editor(const std::string& name);
  // Waits until the run's stderr holds `text`; fails the test after 20 s.
  void wait_for_error_text(std::string_view text) const;

  // Files in the run's directory, relative to it, under root_ (`name` may
  // hold "/").
  void write(const std::string& name, std::string_view bytes);
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void make_folder(const std::string& name);
  // Everything in the run's directory, folders with "/".
  std::set<std::string> listing() const;

  // The text the editor double saves into the exchange file.
  void paste(std::string_view text);
  // The text the editor double saves a moment after it has returned.
  void paste_later(std::string_view text);
  // Waits until a paste_later has been saved.
  void wait_for_late_paste() const;
  // Waits until the run `started` writes a rebuilt file's new content (an
  // unnamed file it holds open, or the partial file beside the lock); false
  // when it never does.
  bool wait_for_rebuild(const Started& started) const;

  // The exchange file as the editor double found it.
  std::string seen() const;
  // The same for each call of the editor double in the run, in order.
  std::vector<std::string> seen_each() const;
  // What a user copies out of that file in the editor: all of it but a
  // byte-order mark, which editors do not show.
  std::string copied() const;
  // The arguments of each call of the editor double.
  std::vector<std::string> editor_calls() const;
  // The permission bits the exchange file had when the editor double met it
  // (POSIX only), in octal.
  std::string seen_mode() const;

  // The run's directory as the program under test spells it.
  std::string work_path_for_program() const;
  // The absolute path of `name` in the run's directory as the program under
  // test spells it: with "\" on Windows.
  std::string path_for_program(const std::string& name) const;

  // The wine prefix the Windows build runs in, where not the environment's:
  // one of the pool, taken by SetUp() unless set before it.
  std::string wine_prefix_;
  // The lock that keeps other tests out of wine_prefix_; -1 when none is held.
  int wine_prefix_lock_ = -1;

  TempFolder folder_;
  const std::filesystem::path& root_ = folder_.path();
  std::filesystem::path work_;
  std::filesystem::path state_;
  std::filesystem::path bin_;

 private:
  // Under wine, takes a prefix of the pool beside the environment's
  // WINEPREFIX (or ~/.wine) that no other test holds, waiting for one as
  // long as all are held, and makes it at its first use. A run looks at
  // every window of its prefix, and the editor doubles show windows: in a
  // prefix of its own, a test meets no window but its own runs'.
  void take_wine_prefix();
  // Makes the wine prefix `prefix` as a copy of `base`, made first if need
  // be, that shares with it the files wine only reads.
  void make_wine_prefix(const std::string& prefix, const std::string& base);
};

// The dump text of `bytes` under `name`, built here from the format's rules
// so that a fault in the program's writer cannot hide: with its size and
// SHA-256 after the End line, as put mode writes it, or without them, as
// every dump was written before they were added.
std::string expected_dump(std::string_view name, std::string_view bytes);
std::string expected_dump_without_facts(std::string_view name, std::string_view bytes);

// The SHA-256 of `bytes` in 64 lower-case hex digits, from libcrypto.
std::string sha256_hex(std::string_view bytes);

// The exchange file put mode writes for `bytes` under `name`: their dump, on
// Windows after the UTF-8 byte-order mark when the name holds a character
// outside ASCII.
std::string expected_put_file(std::string_view name, std::string_view bytes);

// Checks a failed run: exit status 1, nothing on stdout, and one line on
// stderr starting with "hexnote: " and holding `phrase`.
void expect_failure(const Outcome& outcome, std::string_view phrase);

// Checks a run that did its work with a warning: exit status 2, nothing on
// stdout, and the one line `line` on stderr.
void expect_warning(const Outcome& outcome, std::string_view line);

// The lines on stderr, without their line ends.
std::vector<std::string> error_lines(const Outcome& outcome);

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_END_TO_END_H_

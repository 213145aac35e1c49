#include "end_to_end.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

namespace hexnote::testing {
namespace fs = std::filesystem;

namespace {

std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

std::string windows_spelling(const fs::path& path) {
  std::string text = "Z:" + path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

bool under_ci() { return env_or("CI", "") == "true"; }

int open_terminal(std::string& name) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return -1;
  const char* const slave = grantpt(terminal) == 0 && unlockpt(terminal) == 0 ? ptsname(terminal) : nullptr;
  if (slave == nullptr) {
    close(terminal);
    return -1;
  }
  name = slave;
  return terminal;
}

bool pseudo_terminal_available() {
  std::string name;
  const int terminal = open_terminal(name);
  if (terminal < 0) return false;
  // The other side must open too: a container may give a /dev/ptmx without
  // the /dev/pts its terminals appear in.
  const int other = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  close(terminal);
  if (other < 0) return false;
  close(other);
  return true;
}

bool on_windows() { return !env_or("HEXNOTE_WINDOWS_EXE", "").empty(); }

std::string utf16_launcher() {
  return (fs::path(env_or("HEXNOTE_WINDOWS_EXE", "")).parent_path() / "utf16_launcher.exe").string();
}

std::string random_bytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

void EndToEnd::SetUp() {
  work_ = root_ / "work";
  state_ = root_ / "editor";
  bin_ = root_ / "bin";
  for (const fs::path& dir : {work_, state_, bin_}) fs::create_directory(dir);
  // Runs as another user must reach and change the folders.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(work_, fs::perms::all);
  fs::permissions(state_, fs::perms::all);
  const fs::path doubles = fs::path(HEXNOTE_SOURCE_DIR) / "tests" / "editor_double";
  // The editor double lies on the command search path, never in the run's
  // folder: hexnote must not start a program from there. On Windows it is
  // the one built beside hexnote.exe, which shows a window as Notepad does;
  // a build without it has the batch file, which shows none, so that every
  // run then looks for a window for a while.
  if (!on_windows()) {
    fs::copy_file(doubles / "notepad", bin_ / "notepad");
    return;
  }
  // A fixture that set a prefix before, such as a second user of the same
  // screen in a test, keeps it.
  if (wine_prefix_.empty()) take_wine_prefix();
  const fs::path built = fs::path(env_or("HEXNOTE_WINDOWS_EXE", "")).parent_path() / "editor_double" / "notepad.exe";
  if (fs::exists(built)) {
    fs::copy_file(built, bin_ / "notepad.exe");
  } else {
    fs::copy_file(doubles / "notepad.bat", bin_ / "notepad.bat");
  }
}

EndToEnd::~EndToEnd() {
  if (wine_prefix_lock_ >= 0) close(wine_prefix_lock_);
}

void EndToEnd::make_wine_prefix(const std::string& prefix, const std::string& base) {
  // One test at a time makes the base, which every test's prefix copies.
  const int lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0) << base << ".lock: " << std::strerror(errno);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  std::string command;
  if (!fs::exists(fs::path(base) / "system.reg")) {
    // The registry reaches the files only as wineboot's server ends.
    command = "export WINEPREFIX='" + base + "'; WINEDEBUG=-all wineboot --init > /dev/null 2>&1 && wineserver -w && ";
  }
  // A prefix takes 700 MB, nearly all of it files wine only reads: they are
  // linked, not copied. The registry, which the server writes, and the
  // stamp wine compares with its version are copies of their own.
  fs::remove_all(prefix);
  command += "cp -al '" + base + "' '" + prefix + "' && for file in system.reg user.reg userdef.reg .update-timestamp; do "
             "[ ! -e '" + base + "'/$file ] || cp --remove-destination '" + base + "'/$file '" + prefix + "'/$file; done";
  const int status = std::system(command.c_str());
  close(lock);
  ASSERT_EQ(status, 0) << "could not make the wine prefix " << prefix << " from " << base;
}

void EndToEnd::take_wine_prefix() {
  const std::string shared = env_or("WINEPREFIX", "");
  const std::string base = !shared.empty() ? shared : env_or("HOME", "/tmp") + "/.wine";
  for (;;) {
    for (int slot = 0; slot < kWinePrefixes; ++slot) {
      const std::string prefix = base + "-tests-" + std::to_string(slot);
      const int lock = open((prefix + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(lock, 0) << prefix << ".lock: " << std::strerror(errno);
      if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        continue;
      }
      wine_prefix_lock_ = lock;
      wine_prefix_ = prefix;
      if (!fs::exists(fs::path(prefix) / "system.reg")) make_wine_prefix(prefix, base);
      if (::testing::Test::HasFatalFailure()) return;
      // One wine server for all the test's runs, and the next test's in
      // this prefix: each run would otherwise start the prefix's services
      // anew, which takes seconds. It ends a minute after its last run. The
      // services start with the first program, and live as long as the
      // server: started here, they hold none of the test's output open,
      // which ctest waits for the end of.
      const std::string server = "export WINEPREFIX='" + prefix + "'; wineserver -p60 > /dev/null 2>&1; " +
                                 "wine cmd /c exit 0 < /dev/null > /dev/null 2>&1";
      [[maybe_unused]] const int started = std::system(server.c_str());
      // Also for what a test runs under wine by itself.
      setenv("WINEPREFIX", prefix.c_str(), 1);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

SecondPath::SecondPath(const fs::path& folder, const fs::path& at) : at_(at) {
  fs::create_directory(at);
  const std::string command = "bindfs '" + folder.string() + "' '" + at.string() + "' 2> /dev/null";
  mounted_ = std::system(command.c_str()) == 0;
}

SecondPath::~SecondPath() {
  if (!mounted_) return;
  // Unmounted before the test's folder, and all in it, is removed.
  const std::string command = "fusermount -u '" + at_.string() + "' 2> /dev/null || umount '" + at_.string() + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not unmount " << at_;
}

Outcome EndToEnd::run(const std::vector<std::string>& args, const RunOptions& options) {
  Started started = start(args, options);
  return finish(started);
}

Started EndToEnd::start(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> command;
  std::string binary = options.binary.empty() ? env_or("HEXNOTE_BINARY", "hexnote") : options.binary;
  if (options.as_other_user && geteuid() == 0 && !on_windows()) {
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    // The build folder may lie where that user cannot reach. Copied once:
    // a run started earlier may still be running the copy.
    const fs::path copy = root_ / "hexnote";
    fs::copy_file(binary, copy, fs::copy_options::skip_existing);
    binary = copy.string();
  }
  if (on_windows() && !options.posix_build) {
    command.push_back("wine");
    if (options.through_utf16_launcher) command.push_back(utf16_launcher());
    command.push_back(env_or("HEXNOTE_WINDOWS_EXE", ""));
  } else {
    command.push_back(binary);
  }
  command.insert(command.end(), args.begin(), args.end());

  // What the editor double records speaks of this run only.
  for (const char* record : {"calls", "seen", "seen_mode", "pasted_later"}) fs::remove(state_ / record);
  for (int call = 1; fs::remove(state_ / ("seen." + std::to_string(call))); ++call) {
  }
  const fs::path out_path = root_ / "stdout";
  const fs::path err_path = root_ / "stderr";
  int input_pipe[2] = {-1, -1};
  if (options.input && pipe2(input_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
  int terminal = -1;
  std::string terminal_name;
  if (options.terminal) {
    terminal = open_terminal(terminal_name);
    // A test asks pseudo_terminal_available() first; one that did not
    // fails here rather than crashing, and its run reads /dev/null.
    if (terminal < 0) ADD_FAILURE() << "no pseudo-terminal could be opened";
  }
  int output_pipe[2] = {-1, -1};
  const bool output_to_pipe = options.output_taken != std::string::npos;
  if (output_to_pipe && pipe2(output_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    // A group of its own, so that a signal sent to the run in a test reaches
    // it alone, as a signal sent to hexnote's process would; in a session
    // of its own, without the terminal the tests may run in, which a run
    // would otherwise take as the clipboard where no other is.
    if (setsid() < 0) setpgid(0, 0);
    if (chdir(options.folder.empty() ? work_.c_str() : options.folder.c_str()) != 0) _exit(126);
    // Opened without O_NOCTTY by the leader of a session that has none, the
    // terminal becomes the session's, with this group in its foreground.
    const int terminal_flags = O_RDWR | (options.controlling_terminal ? 0 : O_NOCTTY);
    const int in = terminal >= 0     ? open(terminal_name.c_str(), terminal_flags)
                   : options.input  ? input_pipe[0]
                                    : open("/dev/null", O_RDONLY);
    const int out = output_to_pipe ? output_pipe[1] : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.input_closed) close(0);
    // Nothing else this test process holds open, as a shell passes a
    // program only its standard streams: a limit on open files then means
    // the same in every run.
    if (close_range(3, ~0U, 0) != 0) {
      for (int fd = 3; fd < 1024; ++fd) close(fd);
    }
    const std::string run_folder = options.run_folder_on_path ? work_.string() + ":.:" : "";
    setenv("PATH",
           (options.search_path.empty() ? run_folder + bin_.string() + ":" + env_or("PATH", "/usr/bin:/bin")
                                        : options.search_path)
               .c_str(),
           1);
    for (const auto& [name, value] : options.environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Wine puts these folders before the Windows search path.
    const std::string windows_run_folder =
        options.run_folder_on_path ? windows_spelling(work_) + ";" + windows_spelling(work_) + "\\.;" : "";
    const std::string search_path =
        options.windows_search_path.empty() ? windows_spelling(bin_) : options.windows_search_path;
    setenv("WINEPATH", (windows_run_folder + search_path).c_str(), 1);
    setenv("HEXNOTE_EDITOR_STATE",
           on_windows() ? windows_spelling(state_).c_str() : state_.c_str(), 1);
    // Silent but for the errors of starting a process, which tell a test
    // that failed for wine from one that failed for hexnote.
    setenv("WINEDEBUG", "-all,err+virtual,err+module", 1);
    if (!wine_prefix_.empty()) setenv("WINEPREFIX", wine_prefix_.c_str(), 1);
    if (on_windows()) {
      setenv("LC_ALL", options.windows_locale.c_str(), 1);
      if (!options.locale_folder.empty()) setenv("LOCPATH", options.locale_folder.c_str(), 1);
    } else {
      setenv("LC_ALL", options.posix_locale.c_str(), 1);
    }
    if (options.file_size_limit >= 0) {
      // The editor double lifts the soft limit again for itself.
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit), RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [resource, value] : {std::pair{RLIMIT_AS, options.address_space_limit},
                                          std::pair{RLIMIT_NOFILE, options.open_files_limit}}) {
      if (value < 0) continue;
      rlimit limit{};
      getrlimit(resource, &limit);
      limit.rlim_cur = static_cast<rlim_t>(value);
      setrlimit(resource, &limit);
    }
    // Signals as a user's shell leaves them: at their defaults and let
    // through, whatever this test process set for itself, so that the
    // program's own handling is what a test sees.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Started started{child, {}, terminal, {}, {}};
  if (output_to_pipe) {
    close(output_pipe[1]);
    started.taken = std::make_shared<std::string>();
    started.reader = std::thread([taken = started.taken, wanted = options.output_taken, fd = output_pipe[0]] {
      char piece[4096];
      while (taken->size() < wanted) {
        const ssize_t got = ::read(fd, piece, std::min(sizeof piece, wanted - taken->size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        taken->append(piece, static_cast<std::size_t>(got));
      }
      close(fd);
    });
  }
  if (options.input) {
    close(input_pipe[0]);
    // A program that ends without reading its input must not end the tests.
    signal(SIGPIPE, SIG_IGN);
    started.feeder = std::thread([this, input = std::string(options.input), after = options.input_after_late_paste,
                                  fd = input_pipe[1]] {
      for (int i = 0; after && i < 200 && !fs::exists(state_ / "pasted_later"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      [[maybe_unused]] const ssize_t written = ::write(fd, input.data(), input.size());
      close(fd);
    });
  }
  return started;
}

namespace {

// Wine, under load, now and then fails to start a process: it says so in
// lines of its own ("wine: could not load kernel32.dll, status c0000135"),
// on its error channels ("err:virtual:virtual_alloc_first_teb wine: failed
// to map the shared user data: c0000018", the address it needs taken), or
// not at all: the run ends with status 1 or 66 and says nothing, which
// hexnote never does unless killed by a signal. Or hexnote's start of the
// editor fails with the internal error wine then gives. Each such line, or
// the silence, goes into the test's output after kWineStartFailure, where
// tests/run_all.sh looks for it to run a failed test once more.
void note_wine_start_failures(const Outcome& outcome) {
  if (outcome.status != 0 && outcome.status < 128 && outcome.err.empty() && outcome.out.empty()) {
    std::cout << kWineStartFailure << "the run ended with status " << outcome.status << " and said nothing"
              << std::endl;
  }
  std::istringstream lines(outcome.err);
  for (std::string line; std::getline(lines, line);) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool from_wine =
        lower.starts_with("wine: ") || lower.starts_with("wine client error") || lower.starts_with("err:");
    const bool internal = lower.find("could not be started: ") != std::string::npos &&
                          lower.find("internal error") != std::string::npos;
    if (from_wine || internal) std::cout << kWineStartFailure << line << std::endl;
  }
}

}  // namespace

Outcome EndToEnd::finish(Started& started) {
  int wait_status = 0;
  waitpid(started.pid, &wait_status, 0);
  if (started.feeder.joinable()) started.feeder.join();
  if (started.reader.joinable()) started.reader.join();
  if (started.terminal >= 0) close(started.terminal);
  started.terminal = -1;
  Outcome outcome;
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  outcome.out = started.taken ? *started.taken : read_file(root_ / "stdout");
  outcome.err = read_file(root_ / "stderr");
  if (on_windows()) note_wine_start_failures(outcome);
  return outcome;
}

void EndToEnd::hold_editor(const std::string& exchange) { std::ofstream(state_ / "hold") << exchange << "\n"; }

void EndToEnd::wait_until_editor_holds() const {
  for (int i = 0; i < 600 && !fs::exists(state_ / "holding"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(state_ / "holding"));
}

void EndToEnd::release_editor() {
  fs::remove(state_ / "holding");
  fs::remove(state_ / "hold");
}

bool EndToEnd::use_window_editor() {
  const fs::path built = fs::path(env_or("HEXNOTE_WINDOWS_EXE", "")).parent_path() / "window_double" / "notepad.exe";
  if (!on_windows() || !fs::exists(built)) return false;
  // Beside notepad.bat, it comes first: .EXE before .BAT in PATHEXT.
  fs::copy_file(built, bin_ / "notepad.exe", fs::copy_options::overwrite_existing);
  return true;
}

void EndToEnd::wait_for_state(const std::string& name, int seconds) const {
  for (int i = 0; i < seconds * 20 && !fs::exists(state_ / name); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(state_ / name)) << name;
}

void EndToEnd::signal_editor(const std::string& name) { std::ofstream(state_ / name) << name << "\n"; }

void EndToEnd::wait_for_error_text(std::string_view text) const {
  for (int i = 0; i < 400 && read_file(root_ / "stderr").find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(read_file(root_ / "stderr").find(text), std::string::npos) << text;
}

void EndToEnd::editor_exits_with(int status) { std::ofstream(state_ / "exit_status") << status << "\n"; }

void EndToEnd::write(const std::string& name, std::string_view bytes) { write_file(work_ / name, bytes); }

std::string EndToEnd::read(const std::string& name) const { return read_file(work_ / name); }

bool EndToEnd::exists(const std::string& name) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(work_ / name, ignored));
}

void EndToEnd::make_folder(const std::string& name) {
  fs::create_directory(work_ / name);
  fs::permissions(work_ / name, fs::perms::all);
}

std::set<std::string> EndToEnd::listing() const {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    std::string name = fs::relative(entry.path(), work_).string();
    if (entry.is_directory()) name += "/";
    names.insert(name);
  }
  return names;
}

bool EndToEnd::wait_for_rebuild(const Started& started) const {
  const fs::path own_fds = "/proc/" + std::to_string(started.pid) + "/fd";
  for (int i = 0; i < 20000; ++i) {
    if (fs::exists(work_ / ".jgethexdump.txt.part")) return true;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(own_fds, error)) {
      // An unnamed file shows as "<folder>/#<number> (deleted)".
      const std::string target = fs::read_symlink(entry.path(), error).string();
      if (target.starts_with((work_ / "#").string()) && target.ends_with(" (deleted)")) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

void EndToEnd::paste(std::string_view text) { write_file(state_ / "paste", text); }

void EndToEnd::paste_later(std::string_view text) { write_file(state_ / "paste_later", text); }

void EndToEnd::wait_for_late_paste() const {
  for (int i = 0; i < 200 && !fs::exists(state_ / "pasted_later"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(state_ / "pasted_later"));
}

std::string EndToEnd::seen() const { return read_file(state_ / "seen"); }

std::vector<std::string> EndToEnd::seen_each() const {
  std::vector<std::string> texts;
  for (int call = 1; fs::exists(state_ / ("seen." + std::to_string(call))); ++call) {
    texts.push_back(read_file(state_ / ("seen." + std::to_string(call))));
  }
  return texts;
}

std::string EndToEnd::copied() const {
  std::string text = seen();
  if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
  return text;
}

std::string EndToEnd::seen_mode() const {
  std::string mode = read_file(state_ / "seen_mode");
  while (!mode.empty() && mode.back() == '\n') mode.pop_back();
  return mode;
}

std::vector<std::string> EndToEnd::editor_calls() const {
  std::vector<std::string> calls;
  std::istringstream lines(read_file(state_ / "calls"));
  for (std::string line; std::getline(lines, line);) {
    // The Windows double's echo may leave a CR and blanks behind.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    calls.push_back(line);
  }
  return calls;
}

std::string EndToEnd::work_path_for_program() const {
  return on_windows() ? windows_spelling(work_) : work_.string();
}

std::string EndToEnd::path_for_program(const std::string& name) const {
  return on_windows() ? windows_spelling(work_ / name) : (work_ / name).string();
}

std::string expected_dump_without_facts(std::string_view name, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "--Begin \"" + std::string(name) + "\"\r\n";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text += kDigits[byte / 16];
    text += kDigits[byte % 16];
    if (i % 16 == 15 || i + 1 == bytes.size()) text += "\r\n";
  }
  return text + "--End \"" + std::string(name) + "\"\r\n";
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    ADD_FAILURE() << "libcrypto gave no SHA-256";
    return {};
  }
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += "0123456789abcdef"[digest[i] >> 4];
    hex += "0123456789abcdef"[digest[i] & 15];
  }
  return hex;
}

std::string expected_dump(std::string_view name, std::string_view bytes) {
  return expected_dump_without_facts(name, bytes) + "--Size " + std::to_string(bytes.size()) + "\r\n--SHA256 " +
         sha256_hex(bytes) + "\r\n";
}

std::string expected_put_file(std::string_view name, std::string_view bytes) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return (on_windows() && !ascii ? std::string(kUtf8Mark) : std::string()) + expected_dump(name, bytes);
}

std::vector<std::string> error_lines(const Outcome& outcome) {
  std::vector<std::string> lines;
  std::istringstream text(outcome.err);
  for (std::string line; std::getline(text, line);) {
    // The Windows console's line end.
    if (line.ends_with("\r")) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void expect_warning(const Outcome& outcome, std::string_view line) {
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(error_lines(outcome), std::vector<std::string>{std::string(line)});
  EXPECT_TRUE(outcome.err.ends_with("\n"));
}

void expect_failure(const Outcome& outcome, std::string_view phrase) {
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  std::string err = outcome.err;
  // The Windows console's line end.
  if (err.ends_with("\r\n")) err.erase(err.size() - 2, 1);
  EXPECT_TRUE(err.starts_with("hexnote: ")) << err;
  EXPECT_NE(err.find(phrase), std::string::npos) << err;
  EXPECT_TRUE(err.ends_with("\n") && err.find('\n') == err.size() - 1) << err;
}

}  // namespace hexnote::testing

// The editor on POSIX systems: the words of the command line run as a
// program found along the command search path, as the shell finds it but
// never in the current folder, and without a shell between: nothing in the
// line is ever interpreted. Without a "notepad" on the search path, the
// stand-in installed with hexnote takes its place.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "system/editor.h"
#include "system/editor_posix.h"
#include "system/file_entries.h"
#include "system/install_paths.h"
#include "system/interrupt.h"
#include "system/os_error.h"
#include "system/own_program.h"

extern char** environ;

namespace hexnote {
namespace {

std::vector<std::string> words_of(const std::string& command_line) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < command_line.size();) {
    const std::size_t end = std::min(command_line.find(' ', start), command_line.size());
    if (end > start) words.push_back(command_line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The first line of the file `path` (up to 256 bytes), or empty.
std::string start_of(const std::string& path) {
  char start[256];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  const ssize_t got = ::read(fd, start, sizeof start);
  ::close(fd);
  return std::string(start, got > 0 ? static_cast<std::size_t>(got) : 0);
}

// The interpreter a "#!" line at the start of `start` names, or empty. The
// system ends the name at a blank or the line's end, not at a carriage
// return.
std::string interpreter_named(std::string_view start) {
  if (!start.starts_with("#!")) return {};
  const std::size_t begin = start.find_first_not_of(" \t", 2);
  if (begin == std::string_view::npos) return {};
  const std::size_t end = std::min(start.find_first_of(" \t\n", begin), start.size());
  return std::string(start.substr(begin, end - begin));
}

// Whether a file that the system would not start for its format is a
// script a shell runs, as a shell runs a file without "#!": text, and no
// program of another system.
bool is_shell_script(const std::string& start) {
  return !start.starts_with("\x7f" "ELF") && !start.starts_with("#!") && start.find('\0') == std::string::npos;
}

// Why the interpreter `interpreter` of a script could not run it, or empty
// when nothing about it is seen to be wrong; follows an interpreter that is
// a script in turn, `depth` times at most.
std::string interpreter_fault(const std::string& interpreter, int depth) {
  if (interpreter.ends_with('\r')) {
    return "its interpreter " + interpreter.substr(0, interpreter.size() - 1) +
           " is named with a carriage return after it, as a line saved with Windows line ends has it";
  }
  struct stat info;
  if (::stat(interpreter.c_str(), &info) != 0) return "its interpreter " + interpreter + " is missing";
  if (S_ISDIR(info.st_mode)) return "its interpreter " + interpreter + " is a folder, not a program";
  if (!S_ISREG(info.st_mode)) return "its interpreter " + interpreter + " is not a program";
  if (::access(interpreter.c_str(), X_OK) != 0) return "its interpreter " + interpreter + " is not executable";
  const std::string start = start_of(interpreter);
  const std::string next = interpreter_named(start);
  if (!next.empty()) {
    // The system runs no script as an interpreter, but names only the
    // first missing file of a chain, so the deeper fault is the one to say.
    const std::string deeper = depth > 0 ? interpreter_fault(next, depth - 1) : std::string();
    if (!deeper.empty()) return "its interpreter " + interpreter + " is a script, and " + deeper;
    return "its interpreter " + interpreter + " is a script, which the system does not take as an interpreter";
  }
  if (!start.starts_with("\x7f" "ELF")) return "its interpreter " + interpreter + " is not a program";
  return {};
}

// Why `program`, found on the search path, could not be started for
// `error`: naming it, and for a script, what is wrong with the interpreter
// its "#!" line names, which the system's own reason does not name.
std::string not_started_reason(const std::string& program, int error) {
  std::string reason = program + " could not be started: ";
  const std::string start = start_of(program);
  if (const std::string interpreter = interpreter_named(start); !interpreter.empty()) {
    if (const std::string fault = interpreter_fault(interpreter, 3); !fault.empty()) return reason + fault;
  } else if (error == ENOEXEC) {
    return reason + "it is not a program for this system";
  }
  return reason + os_error(program, static_cast<OsErrorCode>(error)).reason();
}

bool owned_safely(const struct stat& info) { return info.st_uid == 0 || info.st_uid == ::geteuid(); }

std::string joined_with_or(const std::vector<std::string>& places) {
  std::string text;
  for (const std::string& place : places) text += (text.empty() ? "" : " or ") + place;
  return text;
}

// Why no editor was found for `editor`: for the stand-in's name also where
// the stand-in was looked for, and how to provide an editor.
std::string not_found_reason(const std::string& editor) {
  std::string reason = "the editor was not found on the command search path";
  if (editor != "notepad") return reason;
  const std::vector<std::string> places = stand_in_places(own_program_path());
  for (const std::string& place : places) {
    if (::access(place.c_str(), F_OK) == 0) {
      return reason + ", and hexnote's stand-in " + place + " is not used: " + why_not_trusted(place) +
             "; put a program named notepad on the command search path";
    }
  }
  return reason + ", nor hexnote's stand-in as " + joined_with_or(places) +
         "; put a program named notepad on the command search path, or install hexnote's stand-in "
         "(tools/notepad) as one of those";
}

}  // namespace

std::string find_on_search_path(const std::string& name, std::string& not_runnable) {
  if (name.find('/') != std::string::npos) return name;
  const char* search_path = std::getenv("PATH");
  const std::string_view folders = search_path != nullptr ? search_path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string_view folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder.front() != '/') continue;
    // An absolute entry may still be the current folder itself.
    if (names_same_file(std::string(folder), ".")) continue;
    const std::string candidate = std::string(folder) + "/" + name;
    struct stat info;
    if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (not_runnable.empty()) not_runnable = candidate;
  }
  return {};
}

std::vector<std::string> stand_in_places(const std::string& program_path) {
  std::vector<std::string> places;
  char resolved[PATH_MAX];
  if (::realpath(program_path.c_str(), resolved) != nullptr) {
    std::string bin_folder = resolved;
    bin_folder.erase(bin_folder.rfind('/'));
    const std::size_t slash = bin_folder.rfind('/');
    if (slash != std::string::npos) places.push_back(bin_folder.substr(0, slash) + "/share/hexnote/notepad");
  }
  if (std::find(places.begin(), places.end(), kInstalledStandIn) == places.end()) {
    places.emplace_back(kInstalledStandIn);
  }
  return places;
}

std::string why_not_trusted(const std::string& path) {
  // Links resolved first, so that every folder checked is one the file
  // really lies in.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return os_reason(errno);
  std::string at = resolved;
  struct stat info;
  if (::lstat(at.c_str(), &info) != 0) return os_reason(errno);
  if (!S_ISREG(info.st_mode)) return "it is not a file";
  if (!owned_safely(info)) return "it belongs to another user, who may change it";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may change it";
  if (::access(at.c_str(), X_OK) != 0) return "it is not executable";
  do {
    at.erase(std::max<std::size_t>(at.rfind('/'), 1));
    if (::lstat(at.c_str(), &info) != 0) return os_reason(errno);
    if (!S_ISDIR(info.st_mode) || !owned_safely(info)) return "its folder " + at + " belongs to another user, who may change it";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
      return "others may change its folder " + at;
    }
  } while (at.size() > 1);
  return {};
}

bool is_trusted_program(const std::string& path) { return why_not_trusted(path).empty(); }

std::string installed_stand_in() {
  for (const std::string& place : stand_in_places(own_program_path())) {
    if (is_trusted_program(place)) return place;
  }
  return {};
}

namespace {

// What hexnote's stand-in said it did, on the descriptor it was given for
// that: the editor it ran and what chose it, or why it ran none.
struct StandInReport {
  std::string program;
  std::string chosen_by;
  std::string no_editor;
};

StandInReport read_report(int fd) {
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || text.size() > 16384) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  StandInReport report;
  if (const std::size_t end = text.find('\n'); end != std::string::npos) text.erase(end);
  if (text.starts_with("none ")) {
    report.no_editor = text.substr(5);
  } else if (text.starts_with("ran\t")) {
    const std::size_t tab = text.find('\t', 4);
    report.program = text.substr(4, tab == std::string::npos ? std::string::npos : tab - 4);
    if (tab != std::string::npos) report.chosen_by = text.substr(tab + 1);
  }
  return report;
}

// The environment for the stand-in: this one, with the name that tells it
// where to report.
std::vector<char*> stand_in_environment(std::string& setting) {
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with("HEXNOTE_NOTEPAD_REPORT=")) environment.push_back(*entry);
  }
  setting = "HEXNOTE_NOTEPAD_REPORT=3";
  environment.push_back(setting.data());
  environment.push_back(nullptr);
  return environment;
}

// The terminal the user runs hexnote at, when there is one: handed to the
// editor's process group while it runs, when hexnote holds it (as a shell
// hands it to a job), and watched for the editor's use of it.
class UserTerminal {
 public:
  UserTerminal() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    holds_ = fd_ >= 0 && ::tcgetpgrp(fd_) == ::getpgrp();
    // Without a controlling terminal, a terminal as standard input is
    // still where a terminal editor works.
    if (fd_ < 0 && ::isatty(0) == 1) fd_ = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    if (fd_ >= 0 && ::tcgetattr(fd_, &settings_) != 0) {
      ::close(fd_);
      fd_ = -1;
      holds_ = false;
    }
  }
  UserTerminal(const UserTerminal&) = delete;
  UserTerminal& operator=(const UserTerminal&) = delete;
  ~UserTerminal() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The terminal, or -1.
  int fd() const { return fd_; }

  // Makes the process group `group` the terminal's foreground; false when
  // hexnote does not hold the terminal.
  bool give_to(pid_t group) const { return holds_ && set_foreground(group); }

  // Takes the terminal back for hexnote's own group, if `given`.
  void take_back(bool given) const {
    if (given) set_foreground(::getpgrp());
  }

  // Whether the terminal's settings differ from those it had when hexnote
  // started the editor.
  bool settings_changed() const {
    termios now;
    if (::tcgetattr(fd_, &now) != 0) return false;
    return now.c_lflag != settings_.c_lflag || now.c_iflag != settings_.c_iflag || now.c_oflag != settings_.c_oflag;
  }

 private:
  // A process not in the foreground that changes the foreground is
  // stopped by SIGTTOU, unless it holds that back.
  bool set_foreground(pid_t group) const {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &held, &before);
    const bool set = ::tcsetpgrp(fd_, group) == 0;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return set;
  }

  int fd_ = -1;
  bool holds_ = false;
  termios settings_{};
};

}  // namespace

Status SystemEditor::hand_off_to_editor(const std::string& command_line, const std::string& folder,
                                        EditorReturn& how) {
  std::vector<std::string> words = words_of(command_line);
  const std::string editor = editor_of(command_line);
  std::string not_runnable;
  std::string program = find_on_search_path(editor, not_runnable);
  if (!not_runnable.empty()) {
    return Status::error(editor, not_runnable + " is on the command search path, but it is not executable; "
                                 "make it executable (chmod +x), or remove it");
  }
  const bool stand_in = program.empty() && editor == "notepad";
  if (stand_in) program = installed_stand_in();
  if (program.empty()) return Status::error(editor, not_found_reason(editor));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The stand-in reports on descriptor 3 which editor it runs.
  int report_pipe[2] = {-1, -1};
  std::string report_setting;
  std::vector<char*> environment;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (stand_in && ::pipe2(report_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    environment = stand_in_environment(report_setting);
    ::posix_spawn_file_actions_adddup2(&actions, report_pipe[1], 3);
  }
  // The editor gets the signals hexnote ignores back as they come to any
  // program, and no signal held back.
  // Started without them, it could die of a signal it never asked to
  // ignore, or wait for one held back: then it is not started at all.
  posix_spawnattr_t attributes;
  const int attributes_error = ::posix_spawnattr_init(&attributes);
  int error = attributes_error;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes, &none);
  // A process group of its own, which an interrupt ends as a whole.
  if (error == 0) error = ::posix_spawnattr_setpgroup(&attributes, 0);
  if (error == 0) {
    error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  }
  // Started in the private folder, where what it writes beside the file
  // stays private.
  if (error == 0 && !folder.empty()) error = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const UserTerminal terminal;
  const auto started = std::chrono::steady_clock::now();
  // Started and registered with no interrupt between.
  std::optional<DeferredInterrupts> deferred;
  deferred.emplace();
  char** const envp = environment.empty() ? environ : environment.data();
  if (error == 0) error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp);
  // A file the system does not start for its format is run by the shell,
  // as a shell runs a script without "#!".
  if (error == ENOEXEC && is_shell_script(start_of(program))) {
    std::vector<char*> shell_argv{const_cast<char*>("sh"), program.data()};
    shell_argv.insert(shell_argv.end(), argv.begin() + 1, argv.end());
    error = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, shell_argv.data(), envp);
  }
  if (attributes_error == 0) {
    // Frees what init allocated; nothing is left to fail for.
    [[maybe_unused]] const int destroyed = ::posix_spawnattr_destroy(&attributes);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  if (report_pipe[1] >= 0) ::close(report_pipe[1]);
  if (error != 0) {
    if (report_pipe[0] >= 0) ::close(report_pipe[0]);
    return Status::error(editor, not_started_reason(program, error));
  }
  const bool terminal_given = terminal.give_to(child);
  const EndedOnInterrupt ended_on_interrupt(child, terminal_given ? terminal.fd() : -1);
  deferred.reset();
  int status = 0;
  bool took_terminal = false;
  for (;;) {
    // While it may still be a quick return, the terminal's settings are
    // looked at: an editor that uses the terminal changes them at once.
    const bool early = std::chrono::steady_clock::now() - started < kReturnAtOnce && terminal.fd() >= 0;
    const pid_t got = ::waitpid(child, &status, (terminal_given ? WUNTRACED : 0) | (early ? WNOHANG : 0));
    if (got < 0) {
      if (errno == EINTR) continue;
      terminal.take_back(terminal_given);
      return Status::error(editor, "lost the editor: " + os_reason(errno));
    }
    if (got == 0) {
      took_terminal = took_terminal || terminal.settings_changed();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (!WIFSTOPPED(status)) break;
    // Stopped: for the terminal, which it gets; or by the user (Ctrl+Z),
    // when hexnote stops too, as one job, and both go on together.
    if (WSTOPSIG(status) != SIGTTIN && WSTOPSIG(status) != SIGTTOU) {
      terminal.take_back(true);
      ::raise(SIGTSTP);
    }
    [[maybe_unused]] const bool given = terminal.give_to(child);
    ::kill(-child, SIGCONT);
  }
  terminal.take_back(terminal_given);
  how = took_terminal ? EditorReturn::kClosed
                      : after_editor_returned(std::chrono::steady_clock::now() - started, false,
                                              EditorWindows(file_of(command_line)));
  StandInReport report;
  if (report_pipe[0] >= 0) {
    report = read_report(report_pipe[0]);
    ::close(report_pipe[0]);
  }
  if (!report.no_editor.empty()) return Status::error(editor, report.no_editor);
  // The editor the stand-in ran is the one to name.
  const std::string ended = report.program.empty() ? editor : report.program;
  const std::string run_by =
      report.program.empty() ? std::string() : " (run by hexnote's stand-in " + program + " as " + report.chosen_by + ")";
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    return Status::error(ended, "the editor was ended by signal " + std::to_string(signal_number) + " (" +
                                    ::strsignal(signal_number) + ")" + run_by);
  }
  if (const int code = WEXITSTATUS(status); code != 0) {
    return Status::error(ended, "the editor ended with status " + std::to_string(code) + run_by);
  }
  return {};
}

}  // namespace hexnote

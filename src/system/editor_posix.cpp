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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "system/editor.h"
#include "system/editor_posix.h"
#include "system/files.h"
#include "system/install_paths.h"
#include "system/os_error.h"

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

// The program `name` along PATH, skipping every entry that is not an
// absolute folder: an empty entry or "." would mean the current folder,
// where anyone who may write there could plant a "notepad". Empty when
// there is none.
std::string find_on_search_path(const std::string& name) {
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
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

// Why `program`, found on the search path, could not be started for
// `error`: naming it, and for a script whose "#!" line names a program that
// is not there (the system then says only "No such file or directory"), that
// program too.
std::string not_started_reason(const std::string& program, int error) {
  std::string reason = program + " could not be started: " + os_error(program, static_cast<OsErrorCode>(error)).reason();
  if (error != ENOENT) return reason;
  char start[256];
  const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return reason;
  const ssize_t got = ::read(fd, start, sizeof start);
  ::close(fd);
  const std::string_view line(start, got > 0 ? static_cast<std::size_t>(got) : 0);
  if (!line.starts_with("#!")) return reason;
  const std::size_t begin = line.find_first_not_of(" \t", 2);
  if (begin == std::string_view::npos) return reason;
  // The system ends the name at a blank or the line's end, not at a
  // carriage return: a script saved with Windows line ends names
  // "/bin/sh\r", which is not there even when /bin/sh is.
  const std::size_t end = std::min(line.find_first_of(" \t\n", begin), line.size());
  std::string interpreter(line.substr(begin, end - begin));
  if (interpreter.ends_with('\r')) {
    interpreter.pop_back();
    return reason + " (its interpreter " + interpreter +
           " is named with a carriage return after it, as a line saved with Windows line ends has it)";
  }
  if (::access(interpreter.c_str(), X_OK) != 0) reason += " (its interpreter " + interpreter + " is missing)";
  return reason;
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
  const std::vector<std::string> places = stand_in_places("/proc/self/exe");
  for (const std::string& place : places) {
    if (::access(place.c_str(), F_OK) == 0) {
      return reason + ", and hexnote's stand-in " + place +
             " is not used: others may change it; put a program named notepad on the command search path";
    }
  }
  return reason + ", nor hexnote's stand-in as " + joined_with_or(places) +
         "; put a program named notepad on the command search path, or install hexnote's stand-in "
         "(tools/notepad) as one of those";
}

}  // namespace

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

bool is_trusted_program(const std::string& path) {
  // Links resolved first, so that every folder checked is one the file
  // really lies in.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return false;
  std::string at = resolved;
  struct stat info;
  if (::lstat(at.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !owned_safely(info) ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || ::access(at.c_str(), X_OK) != 0) {
    return false;
  }
  do {
    at.erase(std::max<std::size_t>(at.rfind('/'), 1));
    if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !owned_safely(info)) return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) return false;
  } while (at.size() > 1);
  return true;
}

std::string installed_stand_in() {
  for (const std::string& place : stand_in_places("/proc/self/exe")) {
    if (is_trusted_program(place)) return place;
  }
  return {};
}

Status SystemEditor::hand_off_to_editor(const std::string& command_line, EditorReturn& how) {
  std::vector<std::string> words = words_of(command_line);
  const std::string editor = editor_of(command_line);
  std::string program = find_on_search_path(editor);
  if (program.empty() && editor == "notepad") program = installed_stand_in();
  if (program.empty()) return Status::error(editor, not_found_reason(editor));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The editor gets the signals hexnote ignores back as they come to any
  // program, and no signal held back.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const auto started = std::chrono::steady_clock::now();
  const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) return Status::error(editor, not_started_reason(program, error));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Status::error(editor, "lost the editor: " + os_reason(errno));
  }
  how = after_editor_returned(std::chrono::steady_clock::now() - started, false, EditorWindows(file_of(command_line)));
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    return Status::error(editor, "the editor was ended by signal " + std::to_string(signal_number) + " (" +
                                     ::strsignal(signal_number) + ")");
  }
  if (const int code = WEXITSTATUS(status); code != 0) {
    return Status::error(editor, "the editor ended with status " + std::to_string(code));
  }
  return {};
}

}  // namespace hexnote

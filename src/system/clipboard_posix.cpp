// The display's clipboard on POSIX systems, through the programs that serve
// it once hexnote has ended: wl-copy and wl-paste under Wayland, xclip or
// xsel under X11. The text streams through a pipe to or from the program,
// so that hexnote holds none of it beyond its buffers.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "system/clipboard.h"
#include "system/editor_posix.h"
#include "system/os_error.h"

extern char** environ;

namespace hexnote {
namespace {

// How one program puts text on the clipboard and how one takes it.
struct ClipboardTool {
  const char* package;  // the Debian package that has it
  const char* put_program;
  std::vector<const char*> put_arguments;
  const char* take_program;
  std::vector<const char*> take_arguments;
};

const ClipboardTool kWaylandTool = {"wl-clipboard", "wl-copy", {"--type", "text/plain;charset=utf-8"},
                                    "wl-paste", {"--no-newline", "--type", "text"}};
const ClipboardTool kX11Tools[] = {
    {"xclip", "xclip", {"-selection", "clipboard", "-in"}, "xclip", {"-selection", "clipboard", "-out"}},
    {"xsel", "xsel", {"--clipboard", "--input"}, "xsel", {"--clipboard", "--output"}},
};

// Up to this much of what a program said on its error output is kept.
constexpr std::size_t kErrorWordsKept = 300;

// A clipboard program running with a pipe to its input or from its output.
// Dropped while it runs, it is ended and waited for, so that text cut short
// never reaches the clipboard.
class ClipboardProcess {
 public:
  ClipboardProcess() = default;
  ClipboardProcess(const ClipboardProcess&) = delete;
  ClipboardProcess& operator=(const ClipboardProcess&) = delete;
  ~ClipboardProcess() {
    // Ended before its input is closed: the end of the input would be the
    // end of a text it puts on the clipboard.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (pipe_ >= 0) ::close(pipe_);
    if (errors_ >= 0) ::close(errors_);
  }

  // Starts `path` (named `program` in messages) with `arguments`; `writing`
  // makes the pipe its input, else its output.
  Status start(const std::string& program, const std::string& path, const std::vector<const char*>& arguments,
               bool writing) {
    program_ = program;
    int text_pipe[2];
    int error_pipe[2];
    if (::pipe2(text_pipe, O_CLOEXEC) != 0) return os_error(kClipboardName, errno);
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
      const int error = errno;
      ::close(text_pipe[0]);
      ::close(text_pipe[1]);
      return os_error(kClipboardName, error);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The program that stays to serve the clipboard keeps its output and
    // error descriptors: none of them may be one that hexnote waits on to end.
    if (writing) {
      ::posix_spawn_file_actions_adddup2(&actions, text_pipe[0], STDIN_FILENO);
      ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
      ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      ::posix_spawn_file_actions_adddup2(&actions, text_pipe[1], STDOUT_FILENO);
    }
    ::posix_spawn_file_actions_adddup2(&actions, error_pipe[1], STDERR_FILENO);
    // The signals hexnote ignores come to the program as to any other.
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
    const int error = ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(writing ? text_pipe[0] : text_pipe[1]);
    ::close(error_pipe[1]);
    pipe_ = writing ? text_pipe[1] : text_pipe[0];
    errors_ = error_pipe[0];
    if (error != 0) {
      pid_ = -1;
      return Status::error(kClipboardName, program + " could not be started: " + os_reason(error));
    }
    return {};
  }

  // Writes all of `bytes` to the program's input.
  Status write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(pipe_, bytes.data(), bytes.size());
      if (done < 0) {
        if (errno == EINTR) continue;
        // A program that went away tells why on its error output; one that
        // ended well without taking all of the text did not put it.
        if (errno == EPIPE) {
          if (Status status = finish(); !status.ok()) return status;
          return outcome_ = Status::error(kClipboardName, program_ + " ended before it had taken all of the text");
        }
        return os_error(kClipboardName, errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return {};
  }

  // Reads what the program's output has; `count` 0 at its end, where the
  // program's failure is the failure to read.
  Status read(char* buffer, std::size_t capacity, std::size_t& count) {
    count = 0;
    if (pipe_ < 0) return {};
    for (;;) {
      const ssize_t got = ::read(pipe_, buffer, capacity);
      if (got > 0) {
        count = static_cast<std::size_t>(got);
        return {};
      }
      if (got == 0) return finish();
      if (errno != EINTR) return os_error(kClipboardName, errno);
    }
  }

  // Closes the pipe and waits for the program (which may leave a process
  // of its own to serve the clipboard); fails when it did not end with
  // status 0, with what it said.
  Status finish() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (pid_ <= 0) return outcome_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        pid_ = -1;
        return outcome_ = Status::error(kClipboardName, "lost " + program_ + ": " + os_reason(errno));
      }
    }
    pid_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return outcome_;
    std::string ended = WIFEXITED(status) ? program_ + " ended with status " + std::to_string(WEXITSTATUS(status))
                                          : program_ + " was ended by signal " + std::to_string(WTERMSIG(status));
    const std::string said = error_words();
    if (!said.empty()) ended += ": " + said;
    return outcome_ = Status::error(kClipboardName, ended);
  }

 private:
  // The first line the program wrote on its error output, as far as it is
  // there now: a process it left to serve the clipboard may hold the pipe.
  std::string error_words() {
    if (errors_ < 0) return {};
    ::fcntl(errors_, F_SETFL, O_NONBLOCK);
    std::string words;
    char buffer[512];
    ssize_t got = 0;
    while (words.size() < kErrorWordsKept && (got = ::read(errors_, buffer, sizeof buffer)) > 0) {
      words.append(buffer, static_cast<std::size_t>(got));
    }
    words = words.substr(0, std::min(words.find('\n'), kErrorWordsKept));
    while (!words.empty() && (words.back() == '\r' || words.back() == ' ')) words.pop_back();
    return words;
  }

  std::string program_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  int errors_ = -1;
  Status outcome_;
};

class ProgramClipboard final : public Clipboard {
 public:
  ProgramClipboard(const ClipboardTool& tool, std::string put_path, std::string take_path)
      : tool_(tool), put_path_(std::move(put_path)), take_path_(std::move(take_path)) {}

  Status open_for_writing(OutputFile& text) override {
    auto process = std::make_shared<ClipboardProcess>();
    if (Status status = process->start(tool_.put_program, put_path_, tool_.put_arguments, true); !status.ok()) {
      return status;
    }
    text.write_to([process](std::string_view bytes) { return process->write(bytes); },
                  [process](bool complete) {
                    // Text cut short is not put: the program is ended
                    // before it sees the end of its input.
                    if (!complete) return Status();
                    return process->finish();
                  },
                  kClipboardName);
    return {};
  }

  Status open_for_reading(InputFile& text) override {
    auto process = std::make_shared<ClipboardProcess>();
    if (Status status = process->start(tool_.take_program, take_path_, tool_.take_arguments, false); !status.ok()) {
      return status;
    }
    text.read_from([process](char* buffer, std::size_t capacity, std::size_t& count) {
      return process->read(buffer, capacity, count);
    },
                   kClipboardName);
    return {};
  }

 private:
  const ClipboardTool& tool_;
  std::string put_path_;
  std::string take_path_;
};

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The tool's programs along the search path; false when one is missing.
bool reach(const ClipboardTool& tool, std::unique_ptr<Clipboard>& clipboard) {
  std::string not_runnable;
  std::string put_path = find_on_search_path(tool.put_program, not_runnable);
  std::string take_path = find_on_search_path(tool.take_program, not_runnable);
  if (put_path.empty() || take_path.empty()) return false;
  clipboard = std::make_unique<ProgramClipboard>(tool, std::move(put_path), std::move(take_path));
  return true;
}

}  // namespace

Status system_clipboard(std::unique_ptr<Clipboard>& clipboard) {
  const bool wayland = is_set("WAYLAND_DISPLAY");
  const bool x11 = is_set("DISPLAY");
  if (wayland && reach(kWaylandTool, clipboard)) return {};
  if (x11) {
    for (const ClipboardTool& tool : kX11Tools) {
      if (reach(tool, clipboard)) return {};
    }
  }
  std::string why;
  if (!wayland && !x11) {
    why = "no display to reach (neither WAYLAND_DISPLAY nor DISPLAY is set)";
  } else if (wayland && !x11) {
    why = "no wl-copy and wl-paste on the command search path; install wl-clipboard";
  } else if (!wayland) {
    why = "no xclip or xsel on the command search path; install xclip or xsel";
  } else {
    why = "no wl-copy and wl-paste, xclip or xsel on the command search path; install wl-clipboard, xclip or xsel";
  }
  return terminal_clipboard(why, clipboard);
}

}  // namespace hexnote

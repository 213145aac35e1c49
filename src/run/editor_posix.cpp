// The editor on POSIX systems: the command line run by /bin/sh, found along
// the command search path as the shell finds it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "run/editor.h"

extern char** environ;

namespace hexnote {

Status SystemEditor::hand_off_to_editor(const std::string& command_line) {
  const std::string editor = editor_of(command_line);
  std::string shell = "sh";
  std::string option = "-c";
  std::string command = command_line;
  char* argv[] = {shell.data(), option.data(), command.data(), nullptr};
  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ); error != 0) {
    return Status::error(editor, std::string("the editor could not be started: ") + std::strerror(error));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Status::error(editor, std::string("lost the editor: ") + std::strerror(errno));
  }
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    return Status::error(editor, "the editor was ended by signal " + std::to_string(signal_number) + " (" +
                                     ::strsignal(signal_number) + ")");
  }
  const int code = WEXITSTATUS(status);
  // The shell's own codes: 127 for a command it cannot find, 126 for one
  // it cannot run.
  if (code == 127) return Status::error(editor, "the editor was not found on the command search path");
  if (code == 126) return Status::error(editor, "the editor could not be started");
  if (code != 0) return Status::error(editor, "the editor ended with status " + std::to_string(code));
  return {};
}

}  // namespace hexnote

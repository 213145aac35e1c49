// The editor on POSIX systems: the words of the command line run as a
// program found along the command search path, as the shell finds it, but
// without a shell between: nothing in the line is ever interpreted.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "run/editor.h"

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

}  // namespace

Status SystemEditor::hand_off_to_editor(const std::string& command_line) {
  std::vector<std::string> words = words_of(command_line);
  const std::string editor = editor_of(command_line);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ); error != 0) {
    if (error == ENOENT) return Status::error(editor, "the editor was not found on the command search path");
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
  if (const int code = WEXITSTATUS(status); code != 0) {
    return Status::error(editor, "the editor ended with status " + std::to_string(code));
  }
  return {};
}

}  // namespace hexnote

#include "display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace hexnote::testing {

namespace {

// Whether display `number` takes a connection, at its socket's path or at
// the abstract name beside it. A server started with -displayfd makes no
// lock file, and one started beside it was seen to leave a display number
// no client could reach.
bool display_answers(const std::string& number) {
  for (const bool abstract : {false, true}) {
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const bool connected = ::connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(socket_fd);
    if (connected) return true;
  }
  return false;
}

}  // namespace

OwnDisplay::OwnDisplay() {
  for (int attempt = 0; attempt < 5 && name_.empty(); ++attempt) {
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
      close(number_pipe[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      // Xvfb writes the display number it took to the descriptor given.
      const std::string fd = std::to_string(number_pipe[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(number_pipe[1]);
    if (child < 0) {
      close(number_pipe[0]);
      return;
    }
    std::string number;
    char c = 0;
    while (read(number_pipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(number_pipe[0]);
    if (!number.empty() && display_answers(number)) {
      pid_ = child;
      name_ = ":" + number;
      return;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
}

OwnDisplay::~OwnDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

WineSession::WineSession(const std::string& display) {
  end();
  keeper_ = fork();
  if (keeper_ == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, 0);
    dup2(quiet, 1);
    dup2(quiet, 2);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("wine", "wine", "cmd", "/c", "ping -n 60 127.0.0.1 > nul", static_cast<char*>(nullptr));
    _exit(127);
  }
}

WineSession::~WineSession() {
  if (keeper_ > 0) {
    kill(keeper_, SIGTERM);
    int status = 0;
    waitpid(keeper_, &status, 0);
  }
  // The session must not stay bound to a display that is about to go.
  end();
}

void WineSession::end() {
  [[maybe_unused]] const int ended = std::system("wineserver -k > /dev/null 2>&1; wineserver -w > /dev/null 2>&1");
}

bool have_program(const std::string& program) {
  return std::system(("command -v '" + program + "' > /dev/null 2>&1").c_str()) == 0;
}

std::string clipboard_of(const std::string& display) {
  const std::string command = "DISPLAY=" + display + " xclip -selection clipboard -out 2> /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

void set_clipboard_of(const std::string& display, const std::string& text) {
  // The xclip that stays to serve the text must not hold this process's
  // output open.
  const std::string command = "DISPLAY=" + display + " xclip -selection clipboard -in > /dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "w");
  if (pipe == nullptr) return;
  fwrite(text.data(), 1, text.size(), pipe);
  pclose(pipe);
}

}  // namespace hexnote::testing

// The run's identity on Linux: the host's name, the process number, and its
// start as the boot it happened in and the clock ticks since then, which
// /proc gives for every process.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "system/lock_record.h"

namespace hexnote {
namespace {

constexpr const char* kSystem = "linux";

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// The first line of the file `path`, up to 1 KiB of it; empty when it
// cannot be read, as when the process has no file descriptor left. Plain
// calls rather than a stream: a stream that fails to open then trips the
// sanitizers' type check.
std::string first_line(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return {};
  const std::string_view text(buffer, static_cast<std::size_t>(got));
  return std::string(text.substr(0, text.find('\n')));
}

// When the process `process` started: the boot's identity and the clock
// ticks from the boot to the start (field 22 of /proc/PID/stat, counted
// after the command's name, which may hold blanks and parentheses). Empty
// when there is no such process, or /proc cannot tell.
std::string start_of(std::uint64_t process) {
  const std::string boot = first_line("/proc/sys/kernel/random/boot_id");
  const std::string stat = first_line("/proc/" + std::to_string(process) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  if (boot.empty() || name_end == std::string::npos) return {};
  // Fields 3 (the state) to 22 (the start), one blank apart.
  std::string_view fields = std::string_view(stat).substr(name_end + 1);
  for (int number = 3; number <= 22; ++number) {
    const std::size_t start = fields.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    fields.remove_prefix(start);
    const std::string_view field = fields.substr(0, fields.find(' '));
    if (number == 22) return boot + "/" + std::string(field);
    fields.remove_prefix(field.size());
  }
  return {};
}

}  // namespace

LockRecord this_run_record() {
  const auto process = static_cast<std::uint64_t>(::getpid());
  return {kSystem, host_name(), process, start_of(process)};
}

RunLiveness liveness_of(const LockRecord& record) {
  if (record.system != kSystem || record.host != host_name()) return RunLiveness::kUnknown;
  const std::string start = start_of(record.process);
  if (!start.empty()) return start == record.start ? RunLiveness::kLive : RunLiveness::kGone;
  // No such process, or a /proc that hides other users' processes: the
  // system says whether the number is in use.
  if (record.process == 0 || record.process > 0x7FFFFFFF) return RunLiveness::kGone;
  if (::kill(static_cast<pid_t>(record.process), 0) != 0 && errno == ESRCH) return RunLiveness::kGone;
  return RunLiveness::kLive;
}

}  // namespace hexnote

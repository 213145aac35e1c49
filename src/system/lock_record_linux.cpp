// The run's identity on Linux: the host's name, the process number, and its
// start as the boot it happened in and the clock ticks since then, which
// /proc gives for every process.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "system/lock_record.h"

namespace hexnote {
namespace {

constexpr const char* kSystem = "linux";

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// The first line of the file `path`; empty when it cannot be read.
std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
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
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  // Fields 3 (the state) to 22 (the start).
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number == 22) return boot + "/" + field;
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

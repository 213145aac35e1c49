// The run's identity on Windows: the computer's name, the process number,
// and the process's creation time, which tells it from a later process of
// the same number.
#include <windows.h>

#include <string>

#include "system/lock_record.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

constexpr const char* kSystem = "windows";

std::string host_name() {
  wchar_t name[256] = {};
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "localhost";
  return utf8_of_wide(std::wstring(name, size));
}

// The creation time of `process` in 100-nanosecond units, as text; empty
// when it cannot be told.
std::string start_of(HANDLE process) {
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
  return std::to_string(static_cast<unsigned long long>(created.dwHighDateTime) << 32 | created.dwLowDateTime);
}

}  // namespace

LockRecord this_run_record() {
  return {kSystem, host_name(), GetCurrentProcessId(), start_of(GetCurrentProcess())};
}

RunLiveness liveness_of(const LockRecord& record) {
  if (record.system != kSystem || record.host != host_name()) return RunLiveness::kUnknown;
  if (record.process > 0xFFFFFFFFu) return RunLiveness::kGone;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(record.process));
  if (process == nullptr) {
    // A process of another user's may not be opened, but is there.
    return GetLastError() == ERROR_ACCESS_DENIED ? RunLiveness::kLive : RunLiveness::kGone;
  }
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  const std::string start = start_of(process);
  CloseHandle(process);
  if (!running || (!start.empty() && start != record.start)) return RunLiveness::kGone;
  return RunLiveness::kLive;
}

}  // namespace hexnote

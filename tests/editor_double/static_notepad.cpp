// The editor double for runs under tight limits: a small static program
// rather than a script, so that it starts where a shell might not. It lifts
// the soft limits it inherited, records the call, and saves the prepared
// "paste" into the exchange file, as the script double does, and stays open
// a moment when shown a dump.
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Copies what is left of `from` into the file `path`, opened with `flags`.
bool copy_into(int from, const char* path, int flags) {
  const int to = ::open(path, O_WRONLY | O_CREAT | flags, 0644);
  if (to < 0) return false;
  char buffer[4096];
  ssize_t got = 0;
  bool ok = true;
  while (ok && (got = ::read(from, buffer, sizeof buffer)) > 0) ok = ::write(to, buffer, got) == got;
  return ::close(to) == 0 && ok && got == 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (const int resource : {RLIMIT_AS, RLIMIT_NOFILE, RLIMIT_FSIZE}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0) {
      limit.rlim_cur = limit.rlim_max;
      ::setrlimit(resource, &limit);
    }
  }
  const char* state = std::getenv("HEXNOTE_EDITOR_STATE");
  if (state == nullptr || argc < 2) return 2;
  char path[4096];
  std::snprintf(path, sizeof path, "%s/calls", state);
  const int calls = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (calls < 0) return 2;
  const bool recorded = ::write(calls, argv[1], std::strlen(argv[1])) >= 0 && ::write(calls, "\n", 1) == 1;
  if (::close(calls) != 0 || !recorded) return 2;
  // Reads the file, as an editor that shows it does.
  if (const int shown = ::open(argv[1], O_RDONLY); shown >= 0) {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(shown, &byte, 1);
    ::close(shown);
  }
  // A dump stays shown a little over a second, as a user copying it keeps
  // it, so that the run does not take the editor for one that returned at once.
  if (std::strcmp(argv[1], "jputhexdump.txt") == 0) {
    const timespec shown_for{1, 100'000'000};
    ::nanosleep(&shown_for, nullptr);
  }
  std::snprintf(path, sizeof path, "%s/paste", state);
  const int paste = ::open(path, O_RDONLY);
  if (paste < 0) return 0;
  const bool saved = copy_into(paste, argv[1], O_TRUNC);
  ::close(paste);
  return saved ? 0 : 2;
}

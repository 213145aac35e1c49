// Names on POSIX systems: kept as given, wildcards expanded by the shell.
#include <sys/stat.h>

#include "base/name_rules.h"
#include "system/names_on_disk.h"

namespace hexnote {


std::string spelled_last_part(const std::string&) { return {}; }

std::vector<std::string> names_matching(const std::string&) { return {}; }

std::string refusal_of_other_spelling(const std::string&) { return {}; }

bool name_exists(const std::string& name) {
  struct stat status;
  return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace hexnote

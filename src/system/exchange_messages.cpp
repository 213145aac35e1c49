/*
 * Builds the refusal reasons that vary with a file name, a host or the system's words.
 */
#include "system/exchange_messages.h"

#include "system/exchange_names.h"

namespace hexnote {

std::string another_run_reason(const std::string& exchange_name) {
  return "another hexnote run is using " + exchange_name + " in this folder";
}

std::string stuck_lock_reason(const std::string& reason) {
  return reason + "; hexnote can neither use nor remove this lock file: remove it, or run hexnote in another folder";
}

// Gives the lock file with its folder, so the user can find it: "out/.a.txt.lock" for "out/a.txt".
std::string shared_run_reason(const std::string& exchange_name, const std::string& host) {
  return "another hexnote run, on " + host + ", may be using " + exchange_name + "; remove " +
         lock_name_of(exchange_name) + " if none is";
}

}  // namespace hexnote

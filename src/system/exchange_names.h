// The names of the fixed exchange files, and of the lock and working files
// beside them, which no dump may carry.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_
#define HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_

#include <string>
#include <string_view>

#include "base/name_rules.h"
#include "system/file_replacement.h"

namespace hexnote {

// Put mode writes the dump into this file, in the current directory.
inline constexpr const char* kPutExchangeFile = "jputhexdump.txt";

// Get mode reads the pasted dump from this file, in the current directory.
inline constexpr const char* kGetExchangeFile = "jgethexdump.txt";

// The lock file beside `exchange_name`: the same name, hidden, with ".lock".
std::string lock_name_of(const std::string& exchange_name);

// The names beside `exchange_name` that a run holding its lock may use while
// it replaces a file (hidden, with ".part" and ".old"); the next run that
// holds the lock removes what a killed run left there.
ScratchNames scratch_names_of(const std::string& exchange_name);

// Why a dump may not carry `name`, by the rules of `rules`: its last part,
// in whatever folder, is the name of an exchange file, of its lock or of
// its scratch files, which a run there takes for its own and removes.
// Empty when it may. Both modes ask this, so that neither carries a name the
// other refuses.
std::string_view refusal_of_own_name(std::string_view name, NameRules rules);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_

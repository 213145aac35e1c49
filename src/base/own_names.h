// The names of the files hexnote makes for itself in a run's folder: the
// exchange files, and the lock and working files beside each. No dump may
// carry one of them.
#ifndef HEXNOTE_BASE_OWN_NAMES_H_
#define HEXNOTE_BASE_OWN_NAMES_H_

#include <string>
#include <string_view>

#include "base/name_rules.h"

namespace hexnote {

// Put mode writes the dump into this file, in the current directory.
inline constexpr const char* kPutExchangeFile = "jputhexdump.txt";

// Get mode reads the pasted dump from this file, in the current directory.
inline constexpr const char* kGetExchangeFile = "jgethexdump.txt";

// What follows the hidden copy of an exchange file's name in the names
// beside it: its lock, and the new and the replaced content of a file that
// a run replaces.
inline constexpr std::string_view kLockSuffix = ".lock";
inline constexpr std::string_view kPartialSuffix = ".part";
inline constexpr std::string_view kBackupSuffix = ".old";
// And the run's private folder, where the editor is given the file.
inline constexpr std::string_view kPrivateFolderSuffix = ".d";

// The name beside the exchange file `exchange` (a name of no folder) that
// ends in `suffix`: ".jgethexdump.txt.lock" for ".lock".
std::string hidden_beside(std::string_view exchange, std::string_view suffix);

// Why a dump may not carry `name`, by the rules of `rules`: its last part,
// in whatever folder, is the name of an exchange file, of its lock or of
// its working files, which a run there takes for its own and removes, or by
// Windows rules may be the short alias of one (see may_be_short_alias_of);
// or a part of it is the name of a run's private folder, which a run
// clears. Empty when it may.
std::string_view refusal_of_own_name(std::string_view name, NameRules rules);

}  // namespace hexnote

#endif  // HEXNOTE_BASE_OWN_NAMES_H_

// The names of the lock and working files beside an exchange file, with
// its folder (the names themselves are in base/own_names.h).
#ifndef HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_
#define HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_

#include <string>
#include <string_view>

#include "base/own_names.h"
#include "system/file_replacement.h"

namespace hexnote {

// The private folder of `exchange_name`: beside it, hidden, with ".d";
// only its user may look into it (see system/private_folder.h).
std::string private_folder_of(const std::string& exchange_name);

// The lock file beside `exchange_name`: the same name, hidden, with ".lock".
std::string lock_name_of(const std::string& exchange_name);

// The names beside `exchange_name` that a run holding its lock may use while
// it replaces a file (hidden, with ".part" and ".old"); the next run that
// holds the lock removes what a killed run left there.
ScratchNames scratch_names_of(const std::string& exchange_name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_NAMES_H_

// Which rules each mode applies to a name, and in which order: put mode to
// the name a dump is to carry, get mode to the name a dump carries. The
// pure rules are in base/name_rules.h and the dump format's; the others ask
// the disk. The rules both modes apply are written once, so that neither
// mode carries or rebuilds a name the other refuses.
#ifndef HEXNOTE_APP_RUN_NAME_RULES_H_
#define HEXNOTE_APP_RUN_NAME_RULES_H_

#include <string>
#include <string_view>

#include "system/status.h"

namespace hexnote {

// Put mode, before the file `path` is opened, `name` being the name it is
// to carry as given: by Windows rules, a part that is a device name (which
// opens as something other than a file) or a lone surrogate. Fails naming
// `path` with "refused: ...".
Status put_name_before_opening(const std::string& path, std::string_view name);

// Put mode, once the file `path` is open: sets `carried` to the name the
// dump carries, each part spelled as the disk spells it (no short alias,
// the case it was made in), and checks it against the dump format's rules,
// the Windows rules of put_name_before_opening, and the rules of both modes.
// Fails naming `path` with "refused: ...".
Status put_carried_name(const std::string& path, std::string_view name, std::string& carried);

// Get mode: sets `name` to the name the Begin line's bytes `bytes` carry,
// as this system names files (see name_from_text), and checks it against
// the rules of both modes and against the disk: no other name of an
// exchange file or its lock (a link), and on Windows no part that is
// another name (a short alias) of an existing file or folder. Fails naming
// the name (the exchange file for an empty one) with "refused: ..."; a
// warning when the name had to be read in a code page ("the name in the
// text was not UTF-8: ..."), to be given once the file is rebuilt.
Status get_target_name(std::string_view bytes, std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_APP_RUN_NAME_RULES_H_

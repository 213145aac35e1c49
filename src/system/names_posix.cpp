// Names on POSIX systems: bytes, used as they stand.
#include "system/names.h"

namespace hexnote {

const NameRules kThisPlatform = NameRules::kPosix;

std::string name_from_text(std::string_view bytes) { return std::string(bytes); }

std::string spelled_last_part(const std::string&) { return {}; }

std::vector<std::string> names_matching(const std::string&) { return {}; }

std::string refusal_of_other_spelling(const std::string&) { return {}; }

}  // namespace hexnote

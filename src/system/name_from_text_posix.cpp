// Names from a text on POSIX systems: bytes, used as they stand.
#include "system/name_from_text.h"

namespace hexnote {

std::string name_from_text(std::string_view bytes) { return std::string(bytes); }

}  // namespace hexnote

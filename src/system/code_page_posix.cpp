// Names from a text on POSIX systems: bytes, used as they stand.
#include "system/code_page.h"

namespace hexnote {

std::string name_from_text(std::string_view bytes) { return std::string(bytes); }

}  // namespace hexnote

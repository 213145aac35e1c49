// The exchange file's text on POSIX systems: editors here read UTF-8 as it
// stands, so the file holds the dump alone.
#include "system/exchange_file_start.h"

namespace hexnote {

std::string_view put_exchange_file_start(std::string_view) { return {}; }

}  // namespace hexnote

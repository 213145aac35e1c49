// How put mode's exchange file starts, which differs by platform.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_FILE_START_H_
#define HEXNOTE_SYSTEM_EXCHANGE_FILE_START_H_

#include <string_view>

namespace hexnote {

// What put mode's exchange file starts with, before the dump of a file that
// carries `name`: on Windows, for a name outside ASCII, the UTF-8 byte-order
// mark, without which older Notepads show the name in the ANSI code page;
// nothing for an ASCII name, and nothing on POSIX systems.
std::string_view put_exchange_file_start(std::string_view name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_FILE_START_H_

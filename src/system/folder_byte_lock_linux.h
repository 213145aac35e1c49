// The exchange lock's hold on its folder on Linux: an open file description
// lock on one byte of the folder itself, which no removal of a file touches
// and the process's end releases.
#ifndef HEXNOTE_SYSTEM_FOLDER_BYTE_LOCK_LINUX_H_
#define HEXNOTE_SYSTEM_FOLDER_BYTE_LOCK_LINUX_H_

#include <string>

#include "system/status.h"

namespace hexnote {

// Opens the folder of `exchange_name` and takes the shared lock on its byte
// in `fd`; succeeds with `fd` -1 when the folder cannot be held that way (a
// folder that may not be read, a file system without such locks). Fails,
// with nothing held, when another run holds the byte, and when no more
// files may be opened.
Status hold_folder_byte(const std::string& exchange_name, int& fd);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FOLDER_BYTE_LOCK_LINUX_H_

// What the Windows parts of the run layer share with the Windows file layer.
#ifndef HEXNOTE_SYSTEM_FILES_WIN32_H_
#define HEXNOTE_SYSTEM_FILES_WIN32_H_

#include <windows.h>

#include <string>

#include "system/status.h"

namespace hexnote {

// A failure of `what` for the Windows error `error`, in the words the POSIX
// build uses where there are such words.
Status windows_error(const std::string& what, DWORD error);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILES_WIN32_H_

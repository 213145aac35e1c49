// The mode a new file is created with on POSIX systems, for who may use it.
#ifndef HEXNOTE_SYSTEM_CREATION_MODE_POSIX_H_
#define HEXNOTE_SYSTEM_CREATION_MODE_POSIX_H_

#include <sys/types.h>

#include "system/output_file.h"

namespace hexnote {

// 0600 for a private file, 0666 for one made as any program makes one; the
// umask and the folder's default access list then apply.
inline mode_t creation_mode(NewFileAccess access) { return access == NewFileAccess::kPrivate ? 0600 : 0666; }

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_CREATION_MODE_POSIX_H_

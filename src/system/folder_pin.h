// Holding on to the folder a file is made in.
#ifndef HEXNOTE_SYSTEM_FOLDER_PIN_H_
#define HEXNOTE_SYSTEM_FOLDER_PIN_H_

#include <cstdint>
#include <string>

#include "system/status.h"

namespace hexnote {

// The folder of a name, held open once it has been reached without passing
// through another user's link, so that what follows happens in that folder
// even when its name is changed meanwhile.
class FolderPin {
 public:
  FolderPin() = default;
  FolderPin(const FolderPin&) = delete;
  FolderPin& operator=(const FolderPin&) = delete;
  ~FolderPin();

  // Reaches the folder of `name` part by part and gives in `pinned` a name
  // of the same file that leads through the folder held (on POSIX systems
  // with /proc; elsewhere `name` itself). Fails for a missing folder and
  // for a folder part that is another user's link.
  Status pin(const std::string& name, std::string& pinned);

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FOLDER_PIN_H_

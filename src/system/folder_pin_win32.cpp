#include <string>

#include "system/folder_pin.h"

namespace hexnote {

FolderPin::~FolderPin() = default;

Status FolderPin::pin(const std::string& name, std::string& pinned) {
  // Names stay as they are; check_replaceable refuses folder links.
  pinned = name;
  return {};
}

}  // namespace hexnote

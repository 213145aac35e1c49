#include "system/os_error.h"

#include <utility>

namespace hexnote {

Status os_error(std::string what, OsErrorCode code) {
  return Status::error(std::move(what), os_reason(code), os_error_kind(code));
}

Status cannot_create_in_folder(std::string folder, const Status& cause) {
  return Status::error(std::move(folder), cause.reason() + " (cannot create a file in this folder)", cause.cause());
}

}  // namespace hexnote

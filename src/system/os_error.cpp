/*
 * Builds failure Statuses out of the cause and the words that each platform's os_error_kind and
 * os_reason give for a code.
 */
#include "system/os_error.h"

#include <new>
#include <utility>

namespace hexnote {

Status os_error(std::string what, OsErrorCode code) {
  const ErrorKind kind = os_error_kind(code);
  // Thrown before the reason is looked up, since building its string may itself need memory.
  if (kind == ErrorKind::kNoMemory) throw std::bad_alloc();
  return Status::error(std::move(what), os_reason(code), kind);
}

Status cannot_create_in_folder(std::string folder, const Status& cause) {
  if (cause.cause() == ErrorKind::kTooManyFiles) return cause;
  return Status::error(std::move(folder), cause.reason() + " (cannot create a file in this folder)", cause.cause());
}

}  // namespace hexnote

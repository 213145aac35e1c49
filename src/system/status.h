// The outcome of an operation: success, a warning (done, but something the
// user must hear of), or a failure: what failed and why.
#ifndef HEXNOTE_SYSTEM_STATUS_H_
#define HEXNOTE_SYSTEM_STATUS_H_

#include <string>
#include <utility>

namespace hexnote {

// What kind of cause a failure has, for code that must tell causes apart
// without reading the reason's words.
enum class ErrorKind {
  kNone,          // success or a warning
  kNotFound,      // no such file or folder
  kExists,        // something already stands at the name
  kNotAFolder,    // a part of the path is a file
  kAccessDenied,  // permissions, a read-only file, a file in use
  kNoSpace,       // the disk or the quota is full, or no file can be added to it
  kTooManyFiles,  // the process or the system has too many files open
  kDevice,        // the name is a device, not a file
  kInterrupted,   // a signal or Ctrl+C stopped the call
  kNoMemory,      // memory ran out
  kOther,         // anything else, the reason's words say what
};

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  // A failure of `what` (mostly a file name) for `reason`: nothing was done.
  static Status error(std::string what, std::string reason, ErrorKind cause = ErrorKind::kOther) {
    return Status(Kind::kError, std::move(what), std::move(reason), cause);
  }

  // The work was done, but `what` needs the user's attention for `reason`.
  static Status warning(std::string what, std::string reason) {
    return Status(Kind::kWarning, std::move(what), std::move(reason));
  }

  // Done as asked, and a line the user must see, though nothing went amiss
  // (exit status 0): what of the work is still to come.
  static Status note(std::string what, std::string reason) {
    return Status(Kind::kNote, std::move(what), std::move(reason));
  }

  // True for success, a note and a warning: only an error stops a run.
  bool ok() const { return kind_ != Kind::kError; }
  bool is_warning() const { return kind_ == Kind::kWarning; }
  bool is_note() const { return kind_ == Kind::kNote; }
  // Whether there is anything to tell the user.
  bool has_message() const { return kind_ != Kind::kSuccess; }
  const std::string& what() const { return what_; }
  const std::string& reason() const { return reason_; }
  // The cause of a failure; kNone for success and warnings.
  ErrorKind cause() const { return cause_; }

 private:
  enum class Kind { kSuccess, kNote, kWarning, kError };
  Status(Kind kind, std::string what, std::string reason, ErrorKind cause = ErrorKind::kNone)
      : kind_(kind), cause_(cause), what_(std::move(what)), reason_(std::move(reason)) {}

  Kind kind_ = Kind::kSuccess;
  ErrorKind cause_ = ErrorKind::kNone;
  std::string what_;
  std::string reason_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_STATUS_H_

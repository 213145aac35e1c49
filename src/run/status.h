// The outcome of an operation: success, or what failed and why.
#ifndef HEXNOTE_RUN_STATUS_H_
#define HEXNOTE_RUN_STATUS_H_

#include <string>
#include <utility>

namespace hexnote {

class Status {
 public:
  // Success.
  Status() = default;

  // A failure of `what` (mostly a file name) for `reason`.
  static Status error(std::string what, std::string reason) {
    Status status;
    status.failed_ = true;
    status.what_ = std::move(what);
    status.reason_ = std::move(reason);
    return status;
  }

  bool ok() const { return !failed_; }
  const std::string& what() const { return what_; }
  const std::string& reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string what_;
  std::string reason_;
};

}  // namespace hexnote

#endif  // HEXNOTE_RUN_STATUS_H_

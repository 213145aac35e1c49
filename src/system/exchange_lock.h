// One run's hold on an exchange name in the current folder.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_LOCK_H_
#define HEXNOTE_SYSTEM_EXCHANGE_LOCK_H_

#include <cstdint>
#include <optional>
#include <string>

#include "system/interrupt.h"
#include "system/status.h"

namespace hexnote {

// Keeps every other run out of one exchange name in the current folder for
// as long as it is held. How, differs by platform; see the platform files.
class ExchangeLock {
 public:
  ExchangeLock() = default;
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;
  ~ExchangeLock();

  // Takes the lock for `exchange_name`. Fails with "another hexnote run is
  // using <name> in this folder" while another run holds it, with
  // shared_run_reason() when the lock file names a run that may live, and
  // when the lock cannot be made.
  Status acquire(const std::string& exchange_name);

  // Marks the exchange file the run has just created as in use, where the
  // platform needs that besides the lock; a mark that cannot be made goes
  // unsaid, as the lock still holds.
  void mark_exchange_file(const std::string& exchange_name);

 private:
  std::string lock_name_;
  std::intptr_t handle_ = -1;
  // Further holds, where the platform needs them: see the platform files.
  std::intptr_t folder_handle_ = -1;
  std::intptr_t exchange_handle_ = -1;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_LOCK_H_

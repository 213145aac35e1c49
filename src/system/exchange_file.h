// One run's exchange file: locked, created new and private, and removed
// again.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_FILE_H_
#define HEXNOTE_SYSTEM_EXCHANGE_FILE_H_

#include <optional>
#include <string>

#include "system/exchange_lock.h"
#include "system/interrupt.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

// One run's exchange file: locked against other runs, created new and
// private, and removed again when the run is done with it or interrupted.
class ExchangeFile {
 public:
  explicit ExchangeFile(std::string name) : name_(std::move(name)) {}
  ExchangeFile(const ExchangeFile&) = delete;
  ExchangeFile& operator=(const ExchangeFile&) = delete;
  // Removes the file if remove() was not called; a failure then goes
  // unreported, as the run already reports what ended it.
  ~ExchangeFile();

  // Takes the lock, removes what an ended run left at the name (a file, a
  // link itself, a special file) and at its scratch names (a file of this
  // user's), and creates the file new in `file`. Fails
  // while another run holds the name, for a directory at the name, and when
  // the name is taken again before it is created.
  Status create(OutputFile& file);

  // Removes the file; fails when it stays.
  Status remove();

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  ExchangeLock lock_;
  bool created_ = false;
  std::optional<RemovedOnInterrupt> removed_on_interrupt_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_FILE_H_

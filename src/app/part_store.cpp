#include "app/part_store.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/printable.h"
#include "system/exchange_names.h"
#include "system/file_entries.h"
#include "system/folder_names.h"
#include "system/input_file.h"
#include "system/interrupt.h"
#include "base/name_rules.h"
#include "system/names_on_disk.h"
#include "system/output_file.h"
#include "system/sha256.h"

namespace hexnote {
namespace {

// Bytes read from a part at a time while the parts are joined.
constexpr std::size_t kJoinPieceSize = 128 * 1024;

// Longer than any record format_set_record() writes.
constexpr std::size_t kMaxRecordSize = 512;

// The set the record `record` names; empty where there is no record, or
// one that no run of this version wrote, which is taken for left over.
// Fails for a record that cannot be read, such as a link or another
// user's file at its name.
Status read_record(const std::string& record, std::optional<PartSet>& set) {
  set.reset();
  if (!name_exists(record)) return {};
  InputFile file;
  if (Status status = file.open_own(record); !status.ok()) return status;
  char text[kMaxRecordSize];
  std::size_t got = 0;
  if (Status status = file.read(text, sizeof text, got); !status.ok()) return status;
  set = parse_set_record({text, got});
  return {};
}

// Puts `set` in the record `record`, in place of whatever was left there.
Status write_record(const std::string& record, const PartSet& set) {
  if (is_leftover(record)) remove_leftover(record);
  // Complete or not there at all: a record cut short would not be read.
  const DeferredInterrupts deferred;
  OutputFile file;
  Status status = file.create_new(record);
  if (status.ok()) status = file.write(format_set_record(set));
  if (status.ok()) {
    status = file.close();
  } else {
    file.discard();
  }
  if (!status.ok()) {
    [[maybe_unused]] const Status removed = delete_file(record);
  }
  return status;
}

// Whether any part of `set` for the file `whole_name` is there.
bool any_part_there(const std::string& whole_name, const PartSet& set) {
  for (std::uint64_t number = 1; number <= set.count; ++number) {
    if (name_exists(part_name(whole_name, number, set.count))) return true;
  }
  return false;
}

}  // namespace

std::string part_record_name(const std::string& whole_name) {
  const std::string_view folder = folder_of(whole_name);
  return std::string(folder) + "." + whole_name.substr(folder.size()) + ".hexnote-parts";
}

Status PartStore::admit(const std::string& name, std::uint64_t size, const PartLine& part,
                        const std::string& whole_digest) {
  if (const std::string_view refusal = refusal_of_part(name, size, part); !refusal.empty()) {
    return Status::error(name, "refused: its --Part line does not fit it: " + std::string(refusal));
  }
  const std::string whole_name(whole_name_of(name));
  // The whole file must be one get mode would rebuild, before a part of it
  // is kept.
  if (const std::string refusal = refusal_of_name_to_rebuild(whole_name, kThisPlatform); !refusal.empty()) {
    return Status::error(name, "refused: a part of " + printable(whole_name) + ", whose name get mode refuses: " +
                                   refusal);
  }
  const PartSet set{part.count, part.total, whole_digest};
  const std::string record = part_record_name(whole_name);
  std::optional<PartSet> kept_set;
  if (Status status = read_record(record, kept_set); !status.ok()) return status;
  if (kept_set != set) {
    // Another set's record stays only while a part of that set is there.
    if (kept_set && any_part_there(whole_name, *kept_set)) {
      return Status::error(name, "refused: a part of another " + printable(whole_name) + " (" + set_words(set) +
                                     ") than the parts here (" + set_words(*kept_set) +
                                     "); move those away, or bring the rest of their set");
    }
    if (Status status = write_record(record, set); !status.ok()) return status;
  }
  admitted_ = {whole_name, set};
  return {};
}

bool PartStore::is_there(const std::string& name, std::uint64_t size, const Digest& digest) const {
  if (!name_exists(name)) return false;
  InputFile file;
  if (!file.open_own(name).ok() || file.size() != size) return false;
  const auto piece = std::make_unique<char[]>(kJoinPieceSize);
  Sha256 sha256;
  for (;;) {
    std::size_t got = 0;
    if (!file.read(piece.get(), kJoinPieceSize, got).ok() || !sha256.add({piece.get(), got}).ok()) return false;
    if (got < kJoinPieceSize) break;
  }
  Digest found{};
  return sha256.finish(found).ok() && found == digest;
}

bool PartStore::collects(const std::string& name) const {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot > 21) return false;
  std::uint64_t number = 0;
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  const std::string whole_name = name.substr(0, dot);
  std::optional<PartSet> set;
  if (!read_record(part_record_name(whole_name), set).ok() || !set) return false;
  return number >= 1 && number <= set->count && part_name(whole_name, number, set->count) == name;
}

void PartStore::kept(const std::string& name) {
  // Once a set, however many of its parts came.
  for (const Collected& collected : collected_) {
    if (same_name(collected.whole_name, admitted_.whole_name, kThisPlatform)) return;
  }
  if (whole_name_of(name) == admitted_.whole_name) collected_.push_back(admitted_);
}

std::vector<Status> PartStore::finish() {
  std::vector<Status> outcomes;
  for (const Collected& collected : collected_) {
    NumberRanges missing;
    for (std::uint64_t number = 1; number <= collected.set.count; ++number) {
      if (!name_exists(part_name(collected.whole_name, number, collected.set.count))) missing.add(number);
    }
    if (missing.size() == 0) {
      outcomes.push_back(join(collected));
      continue;
    }
    outcomes.push_back(Status::note(collected.whole_name,
                                    std::to_string(collected.set.count - missing.size()) + " of " +
                                        std::to_string(collected.set.count) + " parts here; still to come: " +
                                        missing.text()));
  }
  collected_.clear();
  return outcomes;
}

Status PartStore::join(const Collected& collected) {
  const std::string& whole = collected.whole_name;
  const PartSet& set = collected.set;
  FileReplacement target;
  if (Status status = begin_target_(whole, target); !status.ok()) return status;
  const auto piece = std::make_unique<char[]>(kJoinPieceSize);
  Sha256 sha256;
  std::uint64_t size = 0;
  for (std::uint64_t number = 1; number <= set.count; ++number) {
    InputFile part;
    if (Status status = part.open_own(part_name(whole, number, set.count)); !status.ok()) return status;
    for (;;) {
      std::size_t got = 0;
      if (Status status = part.read(piece.get(), kJoinPieceSize, got); !status.ok()) return status;
      if (got == 0) break;
      size += got;
      // More than the whole file: a part was changed since it came.
      if (size > set.total) break;
      if (Status status = target.write({piece.get(), got}); !status.ok()) return status;
      if (Status status = sha256.add({piece.get(), got}); !status.ok()) return status;
    }
    if (size > set.total) break;
  }
  Digest digest{};
  if (Status status = sha256.finish(digest); !status.ok()) return status;
  const std::string first = part_name(whole, 1, set.count);
  if (size != set.total || digest_hex(digest) != set.whole_digest) {
    return Status::error(whole, "the parts here do not make the file (" +
                                    (size != set.total ? "they hold " + std::string(size > set.total ? "over " : "") +
                                                             std::to_string(size) + " bytes, not the " +
                                                             std::to_string(set.total) + " of their --Part lines"
                                                       : std::string("their bytes do not match their --Whole line")) +
                                    "); nothing was replaced: a part may have been changed since it came; put "
                                    "the parts, " + printable(first) + " and on, again");
  }
  Status committed = target.commit();
  if (!committed.ok()) return committed;
  // The parts are the file now; the record goes last, so that a run cut
  // off meanwhile leaves a set the next one still knows.
  std::string stayed;
  {
    const DeferredInterrupts deferred;
    for (std::uint64_t number = 1; number <= set.count; ++number) {
      const std::string name = part_name(whole, number, set.count);
      if (Status status = delete_file(name); !status.ok() && stayed.empty()) stayed = name + " (" + status.reason() + ")";
    }
    if (Status status = delete_file(part_record_name(whole)); !status.ok() && stayed.empty()) {
      stayed = part_record_name(whole) + " (" + status.reason() + ")";
    }
  }
  if (stayed.empty()) return committed;
  const std::string warning = "made from its parts, but " + printable(stayed) + " could not be removed";
  return Status::warning(whole, committed.is_warning() ? committed.reason() + "; and " + warning : warning);
}

}  // namespace hexnote

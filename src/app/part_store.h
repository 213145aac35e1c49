// Get mode's side of files in parts: each verified part kept as the file
// its dump names (report.pdf.002), in any order and over any number of
// runs, and the whole file made from them once all are there.
#ifndef HEXNOTE_APP_PART_STORE_H_
#define HEXNOTE_APP_PART_STORE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dump/dump_facts.h"
#include "dump/file_parts.h"
#include "system/file_replacement.h"
#include "system/status.h"

namespace hexnote {

// Starts the new content of a rebuilt file, with every check of get mode's
// on its name (see begin_target in get_run.cpp).
using TargetBeginner = std::function<Status(const std::string& name, FileReplacement& target)>;

// The sets of parts one get run took parts of. While a set is collected, a
// record beside its parts (".report.pdf.hexnote-parts") holds what its
// parts share, so that a part of another set for the same file is told
// apart in a later run too.
class PartStore {
 public:
  explicit PartStore(TargetBeginner begin_target) : begin_target_(std::move(begin_target)) {}

  // Whether the dump named `name` of `size` bytes, whose bytes matched its
  // own facts, may be kept as the part `part` of the file whose digest is
  // `whole_digest`: called before its file is put in place, which only an
  // empty Status allows. Refuses facts that do not fit the name or the
  // size, a whole file's name that get mode refuses, and a part of another
  // set than the one whose parts are already here, naming both. Writes the
  // set's record where there is none.
  Status admit(const std::string& name, std::uint64_t size, const PartLine& part, const std::string& whole_digest);

  // Whether the file `name` holds the part admitted last already: `size`
  // bytes whose digest is `digest`. False where it cannot be read.
  bool is_there(const std::string& name, std::uint64_t size, const Digest& digest) const;

  // Whether `name` is the name of a part of a set being collected here,
  // whose record is beside it. False where no record can be read.
  bool collects(const std::string& name) const;

  // Notes that the part admitted last is in place.
  void kept(const std::string& name);

  // What became of each set a part was kept of: where all its parts are
  // there, the whole file, made from them in order and verified before it
  // replaces anything, then the part files and the record removed; where
  // not, a note of the parts still to come. A set whose parts do not make
  // its file is a failure, and its parts stay.
  std::vector<Status> finish();

 private:
  struct Collected {
    std::string whole_name;
    PartSet set;
  };

  // Joins the parts of `collected`, all there, into its file.
  Status join(const Collected& collected);

  TargetBeginner begin_target_;
  std::vector<Collected> collected_;  // one a set, in the order met
  Collected admitted_;                // the set of the part admitted last
};

// The record beside the parts of the file `whole_name`.
std::string part_record_name(const std::string& whole_name);

}  // namespace hexnote

#endif  // HEXNOTE_APP_PART_STORE_H_

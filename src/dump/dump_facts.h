// The facts a dump carries after its End line, which let a reader prove
// that the bytes it rebuilt are the file's: its size in bytes and its
// SHA-256 (the digest sha256sum prints), one fact a line:
//
//   --Begin "ab.bin"
//   001FFF
//   --End "ab.bin"
//   --Size 3
//   --SHA256 eff85d9b16cd1527beb7a060dfd8ba1249db1d8166d5f7f4ce3bcf65284fe85e
//
// A fact line starts with "--" but never "--Begin " or "--End ", is ASCII
// and at most kMaxFactLineLength characters. The facts end at the first
// line that is neither such a line nor empty (a text spaced apart on its
// way has an empty line after each). Readers ignore facts they do not know, so
// that later writers may add some; hex digits read in either case.
#ifndef HEXNOTE_DUMP_DUMP_FACTS_H_
#define HEXNOTE_DUMP_DUMP_FACTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dump/file_parts.h"

namespace hexnote {

inline constexpr std::size_t kMaxFactLineLength = 76;
inline constexpr std::string_view kSizeFact = "--Size ";
inline constexpr std::string_view kSha256Fact = "--SHA256 ";

// A SHA-256 digest.
using Digest = std::array<unsigned char, 32>;

// The fact lines, without their line end.
std::string format_size_line(std::uint64_t size);
std::string format_sha256_line(const Digest& digest);

// `digest` as 64 lower-case hex digits, as sha256sum prints it.
std::string digest_hex(const Digest& digest);

// Whether `line` may stand among the facts: it starts with "--" and is not
// a Begin line. An End line there is no fact, and is ignored as unknown.
bool is_fact_line(std::string_view line);

// The facts of one dump, read from its fact lines in turn. Never fails:
// a fact it knows that cannot be read makes the facts unreadable.
class DumpFacts {
 public:
  enum class State {
    kAbsent,      // no fact line it knows
    kReadable,    // both the size and the SHA-256, read
    kUnreadable,  // a fact it knows is there but could not be read
  };

  // Reads one fact line; ignores a fact it does not know.
  void take_line(std::string_view line);

  State state() const;
  std::uint64_t size() const { return size_; }
  const Digest& sha256() const { return sha256_; }

  // What could not be read, for a warning ("the --SHA256 line is cut
  // off"); empty unless the facts are unreadable.
  std::string problem() const;

  // For a dump that is a part of a file (see file_parts.h): its part line
  // and the whole file's digest, once both were read; empty for a dump of
  // a whole file, and while part_problem() says why not.
  std::optional<PartLine> part() const { return part_problem().empty() ? part_ : std::nullopt; }
  const std::string& whole_digest() const { return whole_digest_; }

  // Why the dump's part lines cannot be taken: a --Part or --Whole line
  // that could not be read, two that differ, or one without the other.
  // Empty when both were read, and when neither is there.
  std::string part_problem() const;

 private:
  // Reads `line` when it is one of the part lines; false for any other.
  bool take_part_line(std::string_view line);

  bool has_size_ = false;
  bool has_sha256_ = false;
  std::uint64_t size_ = 0;
  Digest sha256_{};
  std::string problem_;  // the first fact line that could not be read
  std::optional<PartLine> part_;
  std::string whole_digest_;
  bool has_part_ = false;
  bool has_whole_ = false;
  std::string part_problem_;  // the first part line that could not be read
};

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DUMP_FACTS_H_

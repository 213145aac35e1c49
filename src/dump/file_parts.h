// A file in parts: each part a dump of its own, named after the file with a
// part number (report.pdf.002), that carries after its End line, besides its
// own size and checksum, where it lies in the whole file:
//
//   --Part 2/3 at 65536 of 200000
//   --Whole <SHA-256 of the whole file, 64 lower-case hex digits>
//
// The part numbers count from 1; the parts follow each other without a gap,
// in the order of their numbers, every one but the last holding the same
// number of bytes. Pure text rules: the planning, the names, the two lines,
// the record of a set being collected and the list of the parts to come.
#ifndef HEXNOTE_DUMP_FILE_PARTS_H_
#define HEXNOTE_DUMP_FILE_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexnote {

// Hex digits of a SHA-256 digest as a fact line spells it.
inline constexpr std::size_t kDigestDigits = 64;

// How a file is cut: the bytes of every part but the last, which holds the
// rest, and how many parts there are (at least one, for an empty file too).
struct PartPlan {
  std::uint64_t bytes_per_part = 0;
  std::uint64_t count = 0;
  bool operator==(const PartPlan&) const = default;
};

// The plan whose part texts, each Begin line to its last fact line with
// their CR LFs, hold at most `text_size` bytes, for a file called
// `whole_name` of `file_size` bytes: as many whole data lines a part as fit.
// Empty when not even one data line fits beside the marker and fact lines.
std::optional<PartPlan> plan_parts(std::string_view whole_name, std::uint64_t file_size, std::uint64_t text_size);

// The smallest text size plan_parts() finds a plan for, for a file called
// `whole_name` of `file_size` bytes.
std::uint64_t smallest_part_text_size(std::string_view whole_name, std::uint64_t file_size);

// The bytes of part `number` (from 1) by `plan` of a file of `file_size`
// bytes, and where they start.
std::uint64_t part_offset(const PartPlan& plan, std::uint64_t number);
std::uint64_t part_size(const PartPlan& plan, std::uint64_t number, std::uint64_t file_size);

// Digits of a part number in a set of `count`: at least 3, more for sets of
// 1000 parts and over, so that the names sort in the order of the parts.
std::size_t part_number_width(std::uint64_t count);

// The name of part `number` of `count` of the file `whole_name`:
// "report.pdf.002".
std::string part_name(std::string_view whole_name, std::uint64_t number, std::uint64_t count);

// Where one part lies in the whole file: its number of the count, its
// offset and the whole file's size.
struct PartLine {
  std::uint64_t number = 0;
  std::uint64_t count = 0;
  std::uint64_t offset = 0;
  std::uint64_t total = 0;
  bool operator==(const PartLine&) const = default;
};

inline constexpr std::string_view kPartPrefix = "--Part ";
inline constexpr std::string_view kWholePrefix = "--Whole ";

// "--Part 2/3 at 65536 of 200000" and "--Whole <digest>", without their line
// ends; `digest` is the 64 lower-case hex digits.
std::string format_part_line(const PartLine& part);
std::string format_whole_line(std::string_view digest);

// The part line `line` spells: "--Part " and four decimal numbers, as
// format_part_line writes them (no signs, blanks or leading zeros beyond
// "0" itself, no number over 2^64 - 1). Empty for any other line.
std::optional<PartLine> parse_part_line(std::string_view line);

// The digest a "--Whole " line carries, in lower case; empty unless the line
// holds exactly 64 hex digits of either case after its prefix.
std::optional<std::string> parse_whole_line(std::string_view line);

// Why the part line `part` cannot describe a dump named `begin_name` of
// `size` bytes: a number outside its count, bytes beyond the whole file, a
// first part not at 0 or a last part not at the end, or a name that is not
// the whole file's with this part's number. Empty when it can.
std::string_view refusal_of_part(std::string_view begin_name, std::uint64_t size, const PartLine& part);

// The whole file's name for the part named `begin_name`: the name without
// its ".NNN". Call only where refusal_of_part() found nothing.
std::string_view whole_name_of(std::string_view begin_name);

// What a set being collected is: the same for all of its parts, so that a
// part of another set for the same file is told apart.
struct PartSet {
  std::uint64_t count = 0;
  std::uint64_t total = 0;
  std::string whole_digest;  // 64 lower-case hex digits
  bool operator==(const PartSet&) const = default;
};

// The text of the record kept beside the parts of a set while it is
// collected: "--Parts 3 of 200000" and the Whole line, each with CR LF.
std::string format_set_record(const PartSet& set);

// The set a record's text describes; empty for a text that is not a record
// as format_set_record writes it (line ends LF or CR LF).
std::optional<PartSet> parse_set_record(std::string_view text);

// "3 parts, 200000 bytes, SHA-256 0123456789abcdef...": a set as a message
// names it, its digest cut to 16 digits.
std::string set_words(const PartSet& set);

// The numbers of parts still to come, given one by one in increasing order,
// as a message shows them: "2, 5-7, 9"; after kShownRanges ranges, the rest
// only as a count: "2, 4, ... and 120 more".
class NumberRanges {
 public:
  static constexpr std::size_t kShownRanges = 12;

  void add(std::uint64_t number);
  std::uint64_t size() const { return size_; }
  std::string text() const;

 private:
  void close_range();

  std::string shown_;
  std::size_t ranges_ = 0;  // closed ranges in shown_
  std::uint64_t size_ = 0;
  std::uint64_t first_ = 0;  // the open range, when size_ > 0
  std::uint64_t last_ = 0;
  std::uint64_t hidden_ = 0;  // numbers after the shown ranges
};

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_FILE_PARTS_H_

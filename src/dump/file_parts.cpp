#include "dump/file_parts.h"

#include <algorithm>
#include <charconv>

#include "dump/dump_format.h"

namespace hexnote {
namespace {

std::size_t decimal_digits(std::uint64_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// Characters of a full data line with its line end.
constexpr std::uint64_t kFullLineSize = kDigitsPerLine + kLineEnd.size();

// The characters around the data lines of every part of a set of `count`
// parts of `file_size` bytes, none of more than `largest_part` bytes: the
// Begin and End lines and the four fact lines, each with CR LF. The size and
// checksum lines as the readers of facts spell them: "--Size N",
// "--SHA256 <64 digits>".
std::uint64_t frame_size(std::size_t whole_name_size, std::uint64_t count, std::uint64_t file_size,
                         std::uint64_t largest_part) {
  const std::uint64_t line_end = kLineEnd.size();
  const std::uint64_t name = whole_name_size + 1 + part_number_width(count);
  const std::uint64_t begin = kBeginPrefix.size() + name + 2 + line_end;
  const std::uint64_t end = kEndPrefix.size() + name + 2 + line_end;
  const std::uint64_t size = std::string_view("--Size ").size() + decimal_digits(largest_part) + line_end;
  const std::uint64_t checksum = std::string_view("--SHA256 ").size() + kDigestDigits + line_end;
  const std::uint64_t part = kPartPrefix.size() + 2 * decimal_digits(count) + 1 +
                             std::string_view(" at ").size() + std::string_view(" of ").size() +
                             2 * decimal_digits(file_size) + line_end;
  const std::uint64_t whole = kWholePrefix.size() + kDigestDigits + line_end;
  return begin + end + size + checksum + part + whole;
}

// Parts of `bytes_per_part` bytes that a file of `file_size` bytes makes:
// one for an empty file.
std::uint64_t count_of(std::uint64_t file_size, std::uint64_t bytes_per_part) {
  return file_size == 0 ? 1 : (file_size - 1) / bytes_per_part + 1;
}

// The size of the whole text of part `number` by `plan`, for a whole file
// whose name has `whole_name_size` characters.
std::uint64_t part_text_size(std::size_t whole_name_size, const PartPlan& plan, std::uint64_t number,
                             std::uint64_t file_size) {
  const std::uint64_t line_end = kLineEnd.size();
  const std::uint64_t name = whole_name_size + 1 + part_number_width(plan.count);
  const std::uint64_t bytes = part_size(plan, number, file_size);
  const std::uint64_t part_line = kPartPrefix.size() + decimal_digits(number) + 1 + decimal_digits(plan.count) +
                                  std::string_view(" at ").size() + decimal_digits(part_offset(plan, number)) +
                                  std::string_view(" of ").size() + decimal_digits(file_size);
  return kBeginPrefix.size() + name + 2 + line_end + kEndPrefix.size() + name + 2 + line_end +
         std::string_view("--Size ").size() + decimal_digits(bytes) + line_end +
         std::string_view("--SHA256 ").size() + kDigestDigits + line_end + part_line + line_end +
         kWholePrefix.size() + kDigestDigits + line_end + 2 * bytes + line_end * ((bytes + kBytesPerLine - 1) / kBytesPerLine);
}

// The largest text of any part by `plan`: that of the last part, or of the
// last full one before it, whose numbers are as wide and whose data may be
// longer.
std::uint64_t largest_part_text(std::size_t whole_name_size, const PartPlan& plan, std::uint64_t file_size) {
  std::uint64_t largest = part_text_size(whole_name_size, plan, plan.count, file_size);
  if (plan.count > 1) largest = std::max(largest, part_text_size(whole_name_size, plan, plan.count - 1, file_size));
  return largest;
}

// Reads a decimal number as format_part_line writes it from the start of
// `text`, taking it off; false when there is none there.
bool take_number(std::string_view& text, std::uint64_t& value) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  if (first == last || *first < '0' || *first > '9') return false;
  if (*first == '0' && last - first > 1 && first[1] >= '0' && first[1] <= '9') return false;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - first));
  return true;
}

bool take_text(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

std::optional<std::string> digest_of(std::string_view digits) {
  if (digits.size() != kDigestDigits) return std::nullopt;
  std::string digest(digits);
  for (char& c : digest) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return digest;
}

// `text` without the line's end: an LF and the CRs before it.
std::string_view cut_line(std::string_view& text) {
  const std::size_t lf = text.find('\n');
  std::string_view line = text.substr(0, lf);
  text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  while (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

constexpr std::string_view kPartsPrefix = "--Parts ";

}  // namespace

std::optional<PartPlan> plan_parts(std::string_view whole_name, std::uint64_t file_size, std::uint64_t text_size) {
  // First a plan by a frame that no part's exceeds: the widest numbers for
  // all. No part holds more than fits in the text as data lines alone.
  const std::uint64_t largest_part = std::min(file_size, text_size / kFullLineSize * kBytesPerLine);
  // More parts may need a wider number, which leaves fewer bytes a part and
  // may make more parts: from one part up, the count only grows until the
  // width it needs is the width it was planned with.
  std::uint64_t count = 1;
  std::uint64_t lines = 0;
  for (;;) {
    const std::uint64_t frame = frame_size(whole_name.size(), count, file_size, largest_part);
    if (text_size < frame + kFullLineSize) break;
    lines = (text_size - frame) / kFullLineSize;
    const std::uint64_t needed = count_of(file_size, lines * kBytesPerLine);
    // The frame depends on the count only through its digits.
    if (decimal_digits(needed) == decimal_digits(count)) break;
    lines = 0;
    count = needed;
  }
  // Then as many lines more as the parts' own numbers leave room for: a
  // few digits, so a line or two at most. More lines a part never make a
  // part's frame wider by a line's worth, so the first plan that does not
  // fit ends the search.
  PartPlan plan;
  for (std::uint64_t more = std::max<std::uint64_t>(lines, 1);; ++more) {
    const PartPlan bigger{more * kBytesPerLine, count_of(file_size, more * kBytesPerLine)};
    if (largest_part_text(whole_name.size(), bigger, file_size) > text_size) break;
    plan = bigger;
    // Beyond the whole file, more bytes a part change nothing.
    if (plan.count == 1 && plan.bytes_per_part >= file_size) break;
  }
  if (plan.count == 0) return std::nullopt;
  return plan;
}

std::uint64_t smallest_part_text_size(std::string_view whole_name, std::uint64_t file_size) {
  // A larger text never needs more parts, so never a wider frame: the sizes
  // that have a plan are those from the smallest one up.
  std::uint64_t low = 0;  // has none
  std::uint64_t high = 64;
  while (!plan_parts(whole_name, file_size, high)) {
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    (plan_parts(whole_name, file_size, middle) ? high : low) = middle;
  }
  return high;
}

std::uint64_t part_offset(const PartPlan& plan, std::uint64_t number) { return (number - 1) * plan.bytes_per_part; }

std::uint64_t part_size(const PartPlan& plan, std::uint64_t number, std::uint64_t file_size) {
  if (number < plan.count) return plan.bytes_per_part;
  return file_size - part_offset(plan, plan.count);
}

std::size_t part_number_width(std::uint64_t count) { return std::max<std::size_t>(3, decimal_digits(count)); }

std::string part_name(std::string_view whole_name, std::uint64_t number, std::uint64_t count) {
  const std::string digits = std::to_string(number);
  std::string name(whole_name);
  name += '.';
  name.append(part_number_width(count) - std::min(digits.size(), part_number_width(count)), '0');
  name += digits;
  return name;
}

std::string format_part_line(const PartLine& part) {
  return std::string(kPartPrefix) + std::to_string(part.number) + "/" + std::to_string(part.count) + " at " +
         std::to_string(part.offset) + " of " + std::to_string(part.total);
}

std::string format_whole_line(std::string_view digest) { return std::string(kWholePrefix) + std::string(digest); }

std::optional<PartLine> parse_part_line(std::string_view line) {
  PartLine part;
  if (take_text(line, kPartPrefix) && take_number(line, part.number) && take_text(line, "/") &&
      take_number(line, part.count) && take_text(line, " at ") && take_number(line, part.offset) &&
      take_text(line, " of ") && take_number(line, part.total) && line.empty()) {
    return part;
  }
  return std::nullopt;
}

std::optional<std::string> parse_whole_line(std::string_view line) {
  if (!take_text(line, kWholePrefix)) return std::nullopt;
  return digest_of(line);
}

std::string_view refusal_of_part(std::string_view begin_name, std::uint64_t size, const PartLine& part) {
  if (part.number == 0 || part.number > part.count) return "its number is not one of its count";
  if (part.offset > part.total || size > part.total - part.offset) return "its bytes lie beyond the whole file's end";
  if (part.number == 1 && part.offset != 0) return "the first part does not start the whole file";
  if (part.number == part.count && part.offset + size != part.total) return "the last part does not end the whole file";
  const std::string suffix = part_name("", part.number, part.count);
  if (!begin_name.ends_with(suffix)) return "its name does not end in its number";
  if (begin_name.size() == suffix.size()) return "its name names no whole file";
  return {};
}

std::string_view whole_name_of(std::string_view begin_name) { return begin_name.substr(0, begin_name.rfind('.')); }

std::string format_set_record(const PartSet& set) {
  return std::string(kPartsPrefix) + std::to_string(set.count) + " of " + std::to_string(set.total) +
         std::string(kLineEnd) + format_whole_line(set.whole_digest) + std::string(kLineEnd);
}

std::optional<PartSet> parse_set_record(std::string_view text) {
  PartSet set;
  std::string_view parts = cut_line(text);
  const std::optional<std::string> digest = parse_whole_line(cut_line(text));
  if (!(take_text(parts, kPartsPrefix) && take_number(parts, set.count) && take_text(parts, " of ") &&
        take_number(parts, set.total) && parts.empty() && digest && text.empty() && set.count != 0)) {
    return std::nullopt;
  }
  set.whole_digest = *digest;
  return set;
}

std::string set_words(const PartSet& set) {
  return std::to_string(set.count) + (set.count == 1 ? " part, " : " parts, ") + std::to_string(set.total) +
         (set.total == 1 ? " byte" : " bytes") + ", SHA-256 " + set.whole_digest.substr(0, 16) + "...";
}

void NumberRanges::add(std::uint64_t number) {
  ++size_;
  if (hidden_ > 0) {
    ++hidden_;
    return;
  }
  if (size_ > 1) {
    if (number == last_ + 1) {
      last_ = number;
      return;
    }
    close_range();
    if (ranges_ == kShownRanges) {
      hidden_ = 1;
      return;
    }
  }
  first_ = last_ = number;
}

void NumberRanges::close_range() {
  if (!shown_.empty()) shown_ += ", ";
  shown_ += std::to_string(first_);
  if (last_ != first_) shown_ += (last_ == first_ + 1 ? ", " : "-") + std::to_string(last_);
  ++ranges_;
}

std::string NumberRanges::text() const {
  if (size_ == 0) return {};
  NumberRanges closed = *this;
  if (hidden_ == 0) closed.close_range();
  if (hidden_ > 0) closed.shown_ += " and " + std::to_string(hidden_) + " more";
  return closed.shown_;
}

}  // namespace hexnote

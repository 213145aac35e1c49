/*
 * Writes the size and SHA-256 lines of a dump and gathers them again, with the part lines, when a
 * dump is read. DumpFacts::take_line offers each line to the part lines first, then to the two
 * facts; a match stores what could be read and keeps only the first fault. Part lines have their
 * own fault text, so a bad one leaves state() as it was. Ask for the results after the last line,
 * since a size still without its digest already counts as unreadable. Nothing here resets the
 * object: the reader assigns a fresh one for each dump.
 */
#include "dump/dump_facts.h"

#include "base/ascii.h"
#include "dump/dump_format.h"

namespace hexnote {
namespace {

// `line` without the blanks and tabs that padded its end, and the "^M"
// that an editor shows for a CR and a copy of its screen keeps.
std::string_view without_trailing_blanks(std::string_view line) {
  // Loops because the two kinds of padding can alternate: "--Size 3 ^M " loses a blank, the "^M"
  // and another blank.
  for (;;) {
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    } else if (line.ends_with("^M")) {
      line.remove_suffix(2);
    } else {
      return line;
    }
  }
}

// Reads a size in decimal digits, at most 2^64 - 1.
bool read_size(std::string_view text, std::uint64_t& size) {
  // 2^64 - 1 has 20 digits; leading zeros count towards the limit too.
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, which would wrap: after 1844674407370955161 a last digit 5 still
    // fits, a 6 does not.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  size = value;
  return true;
}

// On a bad digit the bytes before it are already overwritten, so take_line reads into a local
// digest first.
bool read_digest(std::string_view text, Digest& digest) {
  if (text.size() != 2 * digest.size()) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_digit_value(text[2 * i]);
    const int low = hex_digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

// The name of a fact as a message names it: "--Size" for "--Size ".
std::string fact_words(std::string_view fact) { return std::string(fact.substr(0, fact.size() - 1)); }

}  // namespace

std::string format_size_line(std::uint64_t size) { return std::string(kSizeFact) + std::to_string(size); }

std::string format_sha256_line(const Digest& digest) { return std::string(kSha256Fact) + digest_hex(digest); }

std::string digest_hex(const Digest& digest) {
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const unsigned char byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

// The reader passes an empty marker for a line that is no marker line; that is no fact, so its own
// test for blank lines decides.
bool is_fact_line(std::string_view line) { return line.starts_with("--") && !is_begin_line(line); }

void DumpFacts::take_line(std::string_view line) {
  line = without_trailing_blanks(line);
  if (take_part_line(line)) return;
  for (const std::string_view fact : {kSizeFact, kSha256Fact}) {
    // A line cut off inside the fact's own name, "--SHA2", is that fact
    // cut off; a line that goes on differently is another fact.
    const bool is_this = line.starts_with(fact);
    // Trimming also takes the blank that ends a fact's name, so a bare "--Size" matches only here.
    // "--S" fits both names and goes to the size, which is tried first.
    const bool cut_in_name = line.size() >= 3 && fact.starts_with(line);
    if (!is_this && !cut_in_name) continue;
    const std::string_view value = is_this ? line.substr(fact.size()) : std::string_view();
    bool read = false;
    bool differs = false;
    if (fact == kSizeFact) {
      std::uint64_t size = 0;
      read = read_size(value, size);
      // Compared before the new value is stored; a repeated equal line is accepted.
      differs = read && has_size_ && size != size_;
      if (read) {
        size_ = size;
        has_size_ = true;
      }
    } else {
      Digest digest{};
      read = read_digest(value, digest);
      differs = read && has_sha256_ && digest != sha256_;
      if (read) {
        sha256_ = digest;
        has_sha256_ = true;
      }
    }
    if (problem_.empty()) {
      if (differs) {
        problem_ = "two " + fact_words(fact) + " lines that differ";
      } else if (!read) {
        // "12x" is no number, while an empty value or digits beyond 2^64 - 1 count as cut off or
        // changed.
        problem_ = fact == kSizeFact && !value.empty() && value.find_first_not_of("0123456789") != std::string_view::npos
                       ? "the " + fact_words(fact) + " line does not hold a number"
                       : "the " + fact_words(fact) + " line is cut off or changed";
      }
    }
    return;
  }
}

bool DumpFacts::take_part_line(std::string_view line) {
  for (const std::string_view fact : {kPartPrefix, kWholePrefix}) {
    if (!line.starts_with(fact) && !(line.size() >= 3 && fact.starts_with(line))) continue;
    bool read = false;
    bool differs = false;
    if (fact == kPartPrefix) {
      const std::optional<PartLine> part = parse_part_line(line);
      read = part.has_value();
      differs = read && has_part_ && part != part_;
      if (read) part_ = part;
      // Set even when the line could not be read, unlike has_size_: part_problem_ then tells of
      // the failure.
      has_part_ = true;
    } else {
      const std::optional<std::string> digest = parse_whole_line(line);
      read = digest.has_value();
      differs = read && has_whole_ && *digest != whole_digest_;
      if (read) whole_digest_ = *digest;
      has_whole_ = true;
    }
    if (part_problem_.empty() && (differs || !read)) {
      part_problem_ = differs ? "two " + fact_words(fact) + " lines that differ"
                              : "the " + fact_words(fact) + " line is cut off or changed";
    }
    return true;
  }
  return false;
}

std::string DumpFacts::part_problem() const {
  if (!part_problem_.empty()) return part_problem_;
  if (has_part_ && !has_whole_) return "no " + fact_words(kWholePrefix) + " line follows the " + fact_words(kPartPrefix) + " line";
  if (has_whole_ && !has_part_) return "the " + fact_words(kPartPrefix) + " line is missing";
  return {};
}

DumpFacts::State DumpFacts::state() const {
  // Comes first because both values may be present after two lines that differ, the later one
  // stored.
  if (!problem_.empty()) return State::kUnreadable;
  if (has_size_ && has_sha256_) return State::kReadable;
  if (has_size_ || has_sha256_) return State::kUnreadable;
  return State::kAbsent;
}

std::string DumpFacts::problem() const {
  if (!problem_.empty()) return problem_;
  if (has_size_ && !has_sha256_) return "no " + fact_words(kSha256Fact) + " line follows the " + fact_words(kSizeFact) + " line";
  if (has_sha256_ && !has_size_) return "the " + fact_words(kSizeFact) + " line is missing";
  return {};
}

}  // namespace hexnote

#include "dump/damage_check.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "dump/dump_format.h"

namespace hexnote {
namespace {

// Characters of a data line the check looks at: one more than a full line,
// so that a longer line shows what follows its digits.
constexpr std::size_t kLookedAt = kDigitsPerLine + 1;

// A character in the words of a message: "a blank", "the character ">"".
std::string character_words(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (c == '\t') return "a tab";
  if (c == '\r') return "a carriage return";
  if (c == '"') return "a quotation mark";
  if (byte < 0x20 || byte == 0x7F) return "a control character";
  if (byte >= 0x80) return "a non-ASCII character";
  return std::string("the character \"") + c + "\"";
}

std::string lines_words(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " more line" : " more lines");
}

// Where the digits of a data line's first characters stand.
struct DigitScan {
  std::size_t first_other = 0;  // the first character that is no digit; the size when none is
  bool has_digits = false;
  bool digit_before = false;  // a digit before that character
  bool digit_after = false;   // a digit after it
  bool only_blanks = true;
};

DigitScan scan_digits(std::string_view seen) {
  DigitScan scan;
  scan.first_other = seen.size();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    scan.only_blanks = scan.only_blanks && is_blank(seen[i]);
    if (!is_hex_digit(seen[i])) {
      if (scan.first_other == seen.size()) scan.first_other = i;
      continue;
    }
    scan.has_digits = true;
    (scan.first_other == seen.size() ? scan.digit_before : scan.digit_after) = true;
  }
  return scan;
}

// What is wrong with a line that holds a character other than a digit.
std::string stray_character_words(const DigitScan& scan, std::string_view seen) {
  if (!scan.has_digits) return scan.only_blanks ? "a line of blanks" : "a line without digits";
  const char* where = !scan.digit_before ? " before the digits" : scan.digit_after ? " among the digits" : " after the digits";
  return character_words(seen[scan.first_other]) + where;
}

// What is wrong with a line of `count` digits and nothing else: too many,
// or an odd number; empty when there is nothing wrong.
std::string digit_count_words(std::size_t count) {
  if (count > kDigitsPerLine) return "more than 32 digits";
  if (count % 2 != 0) return "an odd number of digits (" + std::to_string(count) + ")";
  return {};
}

}  // namespace

std::string begin_line_problem(std::string_view line) {
  const std::string_view tail = line.substr(line.size() < kBeginPrefix.size() ? line.size() : kBeginPrefix.size());
  if (tail.find('"') == std::string_view::npos) return "a Begin line without its quotation marks";
  if (tail.front() != '"') return character_words(tail.front()) + " before the name";
  if (tail.size() >= 2 && tail.back() == '"') return {};
  std::size_t end = tail.size();
  while (end > 1 && is_blank(tail[end - 1])) --end;
  if (end < tail.size() && end >= 2 && tail[end - 1] == '"') return character_words(tail[end]) + " after the name";
  return "a Begin line without the quotation mark after the name";
}

std::string end_line_problem(std::string_view line, std::string_view begin_tail) {
  const std::string_view tail = line.substr(line.size() < kEndPrefix.size() ? line.size() : kEndPrefix.size());
  if (tail == begin_tail) return {};
  if (tail.size() > begin_tail.size() && tail.starts_with(begin_tail)) {
    return character_words(tail[begin_tail.size()]) + " after the name in the End line";
  }
  return "an End line that names another file";
}

DataLineLook look_at_data_line(std::string_view line, std::string* words) {
  DataLineLook look;
  if (line.empty()) return look;
  const std::string_view seen = line.substr(0, kLookedAt);
  const DigitScan scan = scan_digits(seen);
  look.has_digits = scan.has_digits;
  if (scan.first_other < seen.size()) {
    look.damaged = true;
    if (words != nullptr) *words = stray_character_words(scan, seen);
    return look;
  }
  // Digits only, as far as the check looks.
  if (std::string problem = digit_count_words(line.size()); !problem.empty()) {
    look.damaged = true;
    if (words != nullptr) *words = std::move(problem);
  } else if (line.size() < kDigitsPerLine) {
    look.short_digits = line.size();
  }
  return look;
}

template <class Words>
void DamageCheck::record(std::uint64_t number, Words&& words) {
  // A short line is known to be damaged only once digits follow it, after
  // later lines may have been counted.
  if (first_line_ != 0 && first_line_ < number) {
    ++more_lines_;
    return;
  }
  if (first_line_ != 0) ++more_lines_;
  first_line_ = number;
  first_problem_ = words();
}

void DamageCheck::begin_line(std::uint64_t number, std::string_view line) {
  // A name too long to be used is refused whatever its line looks like; the
  // line reader keeps only the start of such a line.
  markers_checked_ = line.size() <= kMaxNameLength + kBeginLineFrame;
  if (!markers_checked_) return;
  const std::size_t prefix = line.size() < kBeginPrefix.size() ? line.size() : kBeginPrefix.size();
  begin_tail_.assign(line.substr(prefix));
  begin_problem_ = hexnote::begin_line_problem(line);
  if (number == invalid_line_) {
    if (begin_problem_.empty()) begin_problem_ = invalid_problem_;
    return;
  }
  if (!begin_problem_.empty()) record(number, [this] { return begin_problem_; });
}

void DamageCheck::data_line(std::uint64_t number, std::string_view line) {
  std::string words;
  const DataLineLook look = look_at_data_line(line, first_line_ == 0 ? &words : nullptr);
  if (look.has_digits && short_line_ != 0) short_line_follows();
  if (look.damaged) {
    if (number != invalid_line_) record(number, [&] { return words; });
  } else if (look.short_digits != 0) {
    short_line_ = number;
    short_digits_ = look.short_digits;
  }
}

void DamageCheck::short_line_follows() {
  record(short_line_, [this] {
    return "a short line (" + std::to_string(short_digits_) + " digits) that is not the last";
  });
  short_line_ = 0;
}

void DamageCheck::end_line(std::uint64_t number, std::string_view line) {
  if (!markers_checked_ || number == invalid_line_) return;
  std::string problem = end_line_problem(line, begin_tail_);
  if (!problem.empty()) record(number, [&] { return std::move(problem); });
}

void DamageCheck::invalid_text(std::uint64_t number, std::string_view problem) {
  if (number == invalid_line_) return;
  invalid_line_ = number;
  invalid_problem_.assign(problem);
  record(number, [&] { return std::string(problem); });
}

void DamageCheck::quoted(std::string_view quoting) { quoting_.assign(quoting); }

std::string DamageCheck::summary() const {
  std::string text;
  if (first_line_ != 0) {
    text = "line " + std::to_string(first_line_) + ": " + first_problem_;
    if (more_lines_ > 0) text += "; " + lines_words(more_lines_);
  }
  if (!quoting_.empty()) text += (text.empty() ? "" : "; ") + quoting_words(quoting_);
  return text;
}

std::string quoting_words(std::string_view quoting) {
  if (quoting.find('>') != std::string_view::npos) {
    return "quoted with \"" + std::string(quoting) + "\" before every line";
  }
  const auto tabs = static_cast<std::size_t>(std::count(quoting.begin(), quoting.end(), '\t'));
  const std::size_t blanks = quoting.size() - tabs;
  const auto count = [](std::size_t n, const char* one, const char* more) {
    return n == 1 ? std::string("1 ") + one : std::to_string(n) + " " + more;
  };
  if (tabs == 0) return "indented by " + count(blanks, "blank", "blanks");
  if (blanks == 0) return "indented by " + count(tabs, "tab", "tabs");
  return "indented by " + count(blanks, "blank", "blanks") + " and " + count(tabs, "tab", "tabs");
}

}  // namespace hexnote

#include "base/pasted_text.h"

#include <initializer_list>
#include <utility>

#include "base/ascii.h"

namespace hexnote {
namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// As many characters of a line as tell what it is.
constexpr std::size_t kTelling = 8;
// As many characters of a line's end as show a part number and what may
// follow it: a quotation mark, blanks.
constexpr std::size_t kTailKept = 32;

bool starts_without_case(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equals_ignoring_ascii_case(text.substr(0, start.size()), start);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a Begin line ending in `tail` names a part: its name ends in "."
// and at least three digits, before the closing quotation mark (any, as a
// text changed on its way has it) and blanks.
bool names_a_part(std::string_view tail) {
  while (!tail.empty() && (is_blank(tail.back()) || tail.back() == '"' || static_cast<unsigned char>(tail.back()) >= 0x80)) {
    tail.remove_suffix(1);
  }
  std::size_t digits = 0;
  while (digits < tail.size() && is_digit(tail[tail.size() - 1 - digits])) ++digits;
  return digits >= 3 && digits < tail.size() && tail[tail.size() - 1 - digits] == '.';
}

}  // namespace

void PastedText::take(std::string_view bytes, std::string& text) {
  for (const char byte : bytes) {
    if (phase_ == Phase::kEnded) return;
    if (mark_.empty() && byte != '\x1b') {
      take_byte(byte, text);
      continue;
    }
    mark_ += byte;
    const std::string_view held = mark_;
    if (held == kPasteStart || held == kPasteEnd) {
      mark_.clear();
    } else if (!kPasteStart.starts_with(held) && !kPasteEnd.starts_with(held)) {
      // Not a mark after all: the bytes are the text's.
      std::string bytes_held;
      bytes_held.swap(mark_);
      for (const char kept : bytes_held) take_byte(kept, text);
    }
  }
}

int PastedText::pause_ending_ms() const {
  switch (phase_) {
    case Phase::kDump:
      return -1;
    case Phase::kEnded:
      return 0;
    case Phase::kFacts:
      break;
  }
  if (!at_line_start_) return kPauseInsideFactsMs;
  if (facts_ == 0) return kPauseAfterFactlessEndMs;
  const bool of_part = part_ || (facts_ & (kPart | kWhole)) != 0;
  const unsigned complete = kSize | kSha256 | (of_part ? kPart | kWhole : 0u);
  return (facts_ & complete) == complete ? kPauseAfterCompleteFactsMs : kPauseInsideFactsMs;
}

void PastedText::take_byte(char byte, std::string& text) {
  if (phase_ == Phase::kEnded) return;
  if (byte == '\x04') {
    phase_ = Phase::kEnded;
    return;
  }
  if (byte == '\r' || byte == '\n') {
    // One line end for a run of them: a terminal pastes CR LF as CR, or
    // as CR CR, and an empty line means nothing in a dump.
    if (at_line_start_) return;
    if (!classified_) classify_line();
    if (phase_ == Phase::kEnded) return;
    text.append(held_).append(1, '\n');
    end_line();
    return;
  }
  held_ += byte;
  if (tail_.size() == kTailKept) tail_.erase(0, 1);
  tail_ += byte;
  if (!(line_.empty() && is_blank(byte))) {
    at_line_start_ = false;
    if (line_.size() < kTelling) {
      line_ += byte;
      if (phase_ == Phase::kFacts && !decided_) {
        // After the facts, the first line that does not start with "--".
        if (line_.back() != '-') {
          phase_ = Phase::kEnded;
          return;
        }
        decided_ = line_.size() == 2;
      }
      if (line_.size() == kTelling) classify_line();
    }
  }
  // A line after the facts is held back until it shows itself a fact line.
  if (phase_ == Phase::kFacts && !decided_) return;
  text += held_;
  held_.clear();
}

void PastedText::end_line() {
  if (begin_line_) {
    part_ = names_a_part(tail_);
    facts_ = 0;
  }
  facts_ |= line_fact_;
  at_line_start_ = true;
  classified_ = false;
  decided_ = false;
  begin_line_ = false;
  line_fact_ = 0;
  line_.clear();
  tail_.clear();
  held_.clear();
}

void PastedText::classify_line() {
  classified_ = true;
  decided_ = true;
  const std::string_view line = line_;
  switch (phase_) {
    case Phase::kDump:
      if (starts_without_case(line, "--End")) {
        phase_ = Phase::kFacts;
        facts_ = 0;
      } else if (starts_without_case(line, "--Begin")) {
        begin_line_ = true;
      }
      break;
    case Phase::kFacts:
      if (starts_without_case(line, "--Begin")) {
        phase_ = Phase::kDump;
        begin_line_ = true;
      } else if (!line.starts_with("--")) {
        phase_ = Phase::kEnded;
      } else {
        // The facts hexnote writes; a line that is cut off still counts
        // once its line end came: what it holds is for the reader to judge.
        for (const auto& [start, fact] : {std::pair{std::string_view("--Size "), kSize},
                                          std::pair{std::string_view("--SHA256"), kSha256},
                                          std::pair{std::string_view("--Part "), kPart},
                                          std::pair{std::string_view("--Whole "), kWhole}}) {
          if (starts_without_case(line, start)) line_fact_ = fact;
        }
      }
      break;
    case Phase::kEnded:
      break;
  }
}

}  // namespace hexnote

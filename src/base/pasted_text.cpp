#include "base/pasted_text.h"

#include "base/ascii.h"

namespace hexnote {
namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// As many characters of a line as tell what it is.
constexpr std::size_t kTelling = 8;

bool starts_without_case(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equals_ignoring_ascii_case(text.substr(0, start.size()), start);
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
    at_line_start_ = true;
    classified_ = false;
    decided_ = false;
    line_.clear();
    held_.clear();
    return;
  }
  held_ += byte;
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

void PastedText::classify_line() {
  classified_ = true;
  decided_ = true;
  const std::string_view line = line_;
  switch (phase_) {
    case Phase::kDump:
      if (starts_without_case(line, "--End")) phase_ = Phase::kFacts;
      break;
    case Phase::kFacts:
      if (starts_without_case(line, "--Begin")) {
        phase_ = Phase::kDump;
      } else if (!line.starts_with("--")) {
        phase_ = Phase::kEnded;
      }
      break;
    case Phase::kEnded:
      break;
  }
}

}  // namespace hexnote

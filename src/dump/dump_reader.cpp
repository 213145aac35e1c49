#include "dump/dump_reader.h"

#include <cstddef>
#include <cstring>

#include "base/ascii.h"
#include "dump/bulk_decode.h"
#include "dump/dump_format.h"
#include "dump/marker_line_forms.h"

namespace hexnote {
namespace {

// The bytes of U+FFFD, which ends a decoded part that has a problem.
constexpr std::size_t kReplacementSize = 3;

bool all_hex_digits(std::string_view text) {
  for (const char c : text) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

bool is_quoting(char c) { return c == '>' || c == '|' || is_blank(c); }

}  // namespace

DumpReader::DumpReader(unsigned repairs, std::uint64_t begin_line) : repairs_(repairs), only_begin_line_(begin_line) {
  // What a repair takes off a line, or splits it into, may lie beyond the
  // part of a line that the reading as it is looks at.
  if (repairs != kNoRepair) lines_.keep_lines_of(kMaxJoinedLine);
}

std::size_t DumpReader::read(std::string_view& piece, char* out) {
  out_ = out;
  if (!room_) room_ = std::make_unique<char[]>(TextDecoder::kRoomSize);
  for (;;) {
    take_rest();
    if (dump_ended() || piece.empty()) break;
    const TextDecoder::Part part = decoder_.next(piece, room_.get());
    rest_ = part.text;
    rest_problem_ = part.problem;
  }
  // Nothing after byte 26 is text.
  if (lines_.ended()) {
    piece = {};
    rest_ = {};
  }
  return static_cast<std::size_t>(out_ - out);
}

std::size_t DumpReader::finish(char* out) {
  out_ = out;
  if (!room_) room_ = std::make_unique<char[]>(TextDecoder::kRoomSize);
  for (;;) {
    take_rest();
    if (dump_ended()) break;
    if (!decoder_finished_) {
      const TextDecoder::Part part = decoder_.finish(room_.get());
      if (!part.text.empty()) {
        rest_ = part.text;
        rest_problem_ = part.problem;
        continue;
      }
      decoder_finished_ = true;
    }
    lines_.finish([this](std::string_view line) { take_line(line); });
    break;
  }
  if (lines_.ended()) rest_ = {};
  return static_cast<std::size_t>(out_ - out);
}

bool DumpReader::next_dump() {
  phase_ = Phase::kSeekingBegin;
  name_.clear();
  begin_line_ = 0;
  damage_ = DamageCheck();
  facts_ = DumpFacts();
  facts_in_data_ = DumpFacts();
  quoting_.clear();
  dump_ended_ = false;
  if (has_next_begin_) {
    has_next_begin_ = false;
    begin_dump(next_begin_, next_quoting_, next_begin_number_,
               next_begin_number_ == invalid_line_ ? invalid_problem_ : std::string_view());
    return true;
  }
  return !lines_.ended();
}

void DumpReader::take_rest() {
  while (!rest_.empty() && !dump_ended()) {
    if (rest_problem_.empty()) {
      take_text(rest_);
      continue;
    }
    if (rest_.size() > kReplacementSize) {
      std::string_view body = rest_.substr(0, rest_.size() - kReplacementSize);
      const std::size_t before = body.size();
      take_text(body);
      rest_.remove_prefix(before - body.size());
      continue;
    }
    // The character that stands for what was not valid: the line in
    // progress when it comes is the one that holds it.
    if (invalid_line_ != line_number_ + 1) {
      invalid_line_ = line_number_ + 1;
      invalid_problem_ = rest_problem_;
    }
    if (first_invalid_line_ == 0) {
      first_invalid_line_ = invalid_line_;
      first_invalid_problem_ = rest_problem_;
    }
    rest_problem_ = {};
  }
  if (lines_.ended()) rest_ = {};
}

void DumpReader::take_text(std::string_view& piece) {
  const auto take = [this](std::string_view line) { take_line(line); };
  while (!piece.empty() && !dump_ended()) {
    if (phase_ == Phase::kInData && lines_.at_line_start()) {
      piece.remove_prefix(take_full_lines(piece));
      if (piece.empty()) return;
    }
    // Byte 26 is looked for in one line at a time, so that the full data
    // lines after it, which hold none, are not searched: 0.20 instructions
    // a rebuilt byte less. A line without its end is the rest of the piece.
    const std::size_t length = TextLines::length_with_line_end(piece);
    std::string_view line = piece.substr(0, length);
    const bool text_ends = TextLines::cut_at_text_end(line);
    std::size_t taken = 0;
    while (taken < line.size() && !dump_ended()) taken += lines_.feed_line(line.substr(taken), take);
    if (taken < line.size()) {
      // The dump ended inside the line: the rest is the next dump's.
      piece.remove_prefix(taken);
      return;
    }
    piece.remove_prefix(length);
    if (text_ends) {
      lines_.finish(take);
      piece = {};
      return;
    }
  }
}

std::size_t DumpReader::take_full_lines(std::string_view piece) {
  std::size_t lines = 0;
  const std::size_t taken = decode_full_lines(piece, out_, lines);
  // Every line taken gave 16 bytes, and none was damaged.
  if (lines != 0) {
    out_ += lines * kBytesPerLine;
    line_number_ += lines;
    damage_.full_lines();
  }
  return taken;
}

void DumpReader::take_line(std::string_view line) {
  ++line_number_;
  if (dump_ended_) {
    // A line handed over with the one that ended the dump.
    if (!has_next_begin_) end_dump(line);
    return;
  }
  // Text not valid in the encoding damages a line of the dump whatever else
  // the line shows; outside the dump it changes nothing.
  std::string_view invalid;
  if (invalid_line_ == line_number_) invalid = invalid_problem_;
  if (only_begin_line_ != 0 && phase_ == Phase::kSeekingBegin) {
    if (line_number_ < only_begin_line_) return;
    if (line_number_ > only_begin_line_) {
      end_dump({});
      return;
    }
  }
  if (repairs_ != kNoRepair) line = repaired(line);
  const std::string_view raw = line;
  if (!quoting_.empty()) line = without_quoting(line, quoting_);
  std::string_view quoting;
  const bool marker = read_marker_line(line, marker_, quoting);
  if (phase_ == Phase::kSeekingBegin) {
    if (marker && is_begin_line(marker_)) begin_dump(marker_, quoting, line_number_, invalid);
    return;
  }
  take_dump_line(line, marker ? std::string_view(marker_) : std::string_view(), raw, invalid);
}

void DumpReader::take_dump_line(std::string_view line, std::string_view marker, std::string_view raw,
                                std::string_view invalid) {
  switch (phase_) {
    case Phase::kSeekingBegin:
      return;
    case Phase::kInData:
      if (is_end_line(marker)) {
        phase_ = Phase::kComplete;
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.end_line(line_number_, marker);
      } else if (is_begin_line(marker)) {
        // A data line never starts like this: the dump was cut off and
        // another one pasted after it.
        phase_ = Phase::kCutOff;
        end_dump(raw);
      } else if (line.size() == kDigitsPerLine && decode_full_line(line.data(), out_)) {
        // A full line that the bulk decoder could not take, as its line
        // ends in a CR alone or its quoting was taken off: 64 instructions
        // a rebuilt byte from text with CR alone before, 13 after.
        out_ += kBytesPerLine;
        damage_.full_lines();
      } else {
        take_data_line(line, invalid);
      }
      return;
    case Phase::kComplete:
      if (is_fact_line(marker)) {
        facts_.take_line(marker);
        return;
      }
      // A text whose lines were spaced apart on the way (mail, chat) has an
      // empty line after each: ending the facts there would drop them.
      if (line.find_first_not_of(" \t") == std::string_view::npos) return;
      end_dump(raw);
      return;
    case Phase::kCutOff:
      return;
  }
}

void DumpReader::take_data_line(std::string_view line, std::string_view invalid) {
  if ((repairs_ & kJoinedLinesSplit) != 0) {
    // The line breaks that were lost: between digits every 32, and before
    // an End line that follows digits.
    std::size_t end_line = line.find(kEndPrefix);
    if (end_line == 0 || (end_line != std::string_view::npos && !all_hex_digits(line.substr(0, end_line)))) {
      end_line = std::string_view::npos;
    }
    std::string_view digits = line.substr(0, end_line);
    if (end_line != std::string_view::npos || (digits.size() > kDigitsPerLine && all_hex_digits(digits))) {
      while (digits.size() > kDigitsPerLine) {
        out_ += decode_data_line(digits.substr(0, kDigitsPerLine), out_);
        digits.remove_prefix(kDigitsPerLine);
      }
      if (!digits.empty()) out_ += decode_data_line(digits, out_);
      if (end_line != std::string_view::npos) take_dump_line({}, line.substr(end_line), {}, {});
      return;
    }
  }
  out_ += decode_data_line(line, out_);
  // Fact lines among the data show a dump whose End line was lost.
  if (!line.empty() && !is_hex_digit(line.front())) {
    std::string meant;
    std::string_view quoting;
    if (read_marker_line(line, meant, quoting) && is_fact_line(meant)) facts_in_data_.take_line(meant);
  }
  if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
  damage_.data_line(line_number_, line);
}

void DumpReader::begin_dump(std::string_view marker, std::string_view quoting, std::uint64_t number,
                            std::string_view invalid) {
  name_ = name_from_begin_line(marker);
  phase_ = Phase::kInData;
  begin_line_ = number;
  // The quoting of the Begin line is taken off every line after it.
  quoting_ = quoting;
  if (!quoting_.empty()) {
    lines_.keep_quoting_too(quoting_.size());
    damage_.quoted(quoting_);
  }
  if (!invalid.empty()) damage_.invalid_text(number, invalid);
  damage_.begin_line(number, marker);
}

void DumpReader::end_dump(std::string_view raw) {
  dump_ended_ = true;
  // The next dump's Begin line, read with its own quoting.
  std::string_view quoting;
  if (read_marker_line(raw, next_begin_, quoting) && is_begin_line(next_begin_)) {
    next_quoting_ = quoting;
    next_begin_number_ = line_number_;
    has_next_begin_ = true;
  }
}

std::string_view DumpReader::repaired(std::string_view line) const {
  if ((repairs_ & kQuotingDropped) != 0) {
    while (!line.empty() && is_quoting(line.front())) line.remove_prefix(1);
  }
  for (bool changed = true; changed;) {
    changed = false;
    if ((repairs_ & kBlanksDropped) != 0) {
      while (!line.empty() && is_blank(line.front())) line.remove_prefix(1), changed = true;
      while (!line.empty() && is_blank(line.back())) line.remove_suffix(1), changed = true;
    }
    if ((repairs_ & kShownCrDropped) != 0 && line.ends_with("^M")) {
      line.remove_suffix(2);
      changed = true;
    }
  }
  return line;
}

}  // namespace hexnote

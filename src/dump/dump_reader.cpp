#include "dump/dump_reader.h"

#include <cstddef>
#include <cstring>

#include "dump/bulk_decode.h"
#include "dump/dump_format.h"
#include "dump/marker_line_forms.h"

namespace hexnote {

std::size_t DumpReader::feed(std::string_view piece, char* out) {
  out_ = out;
  if (!room_) room_ = std::make_unique<char[]>(TextDecoder::kRoomSize);
  while (!piece.empty() && !finished() && !lines_.ended()) take_part(decoder_.next(piece, room_.get()));
  return static_cast<std::size_t>(out_ - out);
}

std::size_t DumpReader::finish(char* out) {
  out_ = out;
  if (!room_) room_ = std::make_unique<char[]>(TextDecoder::kRoomSize);
  for (;;) {
    if (finished() || lines_.ended()) return static_cast<std::size_t>(out_ - out);
    const TextDecoder::Part part = decoder_.finish(room_.get());
    if (part.text.empty()) break;
    take_part(part);
  }
  lines_.finish([this](std::string_view line) { take_line(line); });
  return static_cast<std::size_t>(out_ - out);
}

void DumpReader::take_part(const TextDecoder::Part& part) {
  if (part.problem.empty()) {
    take_text(part.text);
    return;
  }
  // The part ends in the character that stands for what was not valid: the
  // line in progress when it comes is the one that holds it.
  constexpr std::size_t kReplacementSize = 3;
  take_text(part.text.substr(0, part.text.size() - kReplacementSize));
  if (finished() || lines_.ended()) return;
  if (invalid_line_ != line_number_ + 1) {
    invalid_line_ = line_number_ + 1;
    invalid_problem_ = part.problem;
  }
  if (first_invalid_line_ == 0) {
    first_invalid_line_ = invalid_line_;
    first_invalid_problem_ = part.problem;
  }
  take_text(part.text.substr(part.text.size() - kReplacementSize));
}

void DumpReader::take_text(std::string_view piece) {
  const auto take = [this](std::string_view line) { take_line(line); };
  while (!piece.empty() && !finished() && !lines_.ended()) {
    if (phase_ == Phase::kInData && lines_.at_line_start()) {
      piece.remove_prefix(take_full_lines(piece));
      if (piece.empty()) return;
    }
    // Byte 26 is looked for in one line at a time, so that the full data
    // lines after it, which hold none, are not searched: 0.20 instructions
    // a rebuilt byte less. A line without its end is the rest of the piece.
    std::string_view line = piece.substr(0, TextLines::length_with_line_end(piece));
    piece.remove_prefix(line.size());
    const bool text_ends = TextLines::cut_at_text_end(line);
    while (!line.empty()) line.remove_prefix(lines_.feed_line(line, take));
    if (text_ends) {
      lines_.finish(take);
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
  // Text not valid in the encoding damages a line of the dump whatever else
  // the line shows; outside the dump it changes nothing.
  std::string_view invalid;
  if (invalid_line_ == line_number_) invalid = invalid_problem_;
  if (!quoting_.empty()) line = without_quoting(line, quoting_);
  std::string_view quoting;
  const bool marker = read_marker_line(line, marker_, quoting);
  switch (phase_) {
    case Phase::kSeekingBegin:
      if (marker && is_begin_line(marker_)) {
        name_ = name_from_begin_line(marker_);
        phase_ = Phase::kInData;
        // The quoting of the Begin line is taken off every line after it.
        quoting_ = quoting;
        if (!quoting_.empty()) {
          lines_.keep_quoting_too(quoting_.size());
          damage_.quoted(quoting_);
        }
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.begin_line(line_number_, marker_);
      }
      return;
    case Phase::kInData:
      if (marker && is_end_line(marker_)) {
        phase_ = Phase::kComplete;
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.end_line(line_number_, marker_);
      } else if (marker && is_begin_line(marker_)) {
        // A data line never starts like this: the first dump was cut off and
        // another one pasted after it.
        phase_ = Phase::kCutOff;
      } else {
        out_ += decode_data_line(line, out_);
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.data_line(line_number_, line);
      }
      return;
    case Phase::kComplete:
    case Phase::kCutOff:
      return;
  }
}

}  // namespace hexnote

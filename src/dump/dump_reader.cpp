#include "dump/dump_reader.h"

#include <cstddef>
#include <cstring>

#include "dump/bulk_decode.h"
#include "dump/dump_format.h"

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
    if (phase_ == Phase::kInData && lines_.held() == 0) {
      piece.remove_prefix(take_full_lines(piece));
      if (piece.empty()) return;
    }
    // Byte 26 is looked for in one line at a time, so that the full data
    // lines after it, which hold none, are not searched: 0.20 instructions
    // a rebuilt byte less. A line without LF is the rest of the piece.
    const void* lf = std::memchr(piece.data(), '\n', piece.size());
    const std::size_t length =
        lf == nullptr ? piece.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - piece.data()) + 1;
    std::string_view line = piece.substr(0, length);
    piece.remove_prefix(length);
    const bool text_ends = TextLines::cut_at_text_end(line);
    if (!line.empty()) lines_.feed_line(line, take);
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
  switch (phase_) {
    case Phase::kSeekingBegin:
      if (is_begin_line(line)) {
        name_ = name_from_begin_line(line);
        phase_ = Phase::kInData;
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.begin_line(line_number_, line);
      }
      return;
    case Phase::kInData:
      if (is_end_line(line)) {
        phase_ = Phase::kComplete;
        if (!invalid.empty()) damage_.invalid_text(line_number_, invalid);
        damage_.end_line(line_number_, line);
      } else if (is_begin_line(line)) {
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

#include "dump/dump_reader.h"

#include <cstddef>

#include "dump/dump_format.h"

namespace hexnote {

std::size_t DumpReader::feed(std::string_view piece, char* out) {
  out_ = out;
  const bool text_ends = TextLines::cut_at_text_end(piece);
  const auto take = [this](std::string_view line) { take_line(line); };
  while (!piece.empty() && !finished() && !lines_.ended()) {
    if (phase_ == Phase::kInData && lines_.held() == 0) piece.remove_prefix(take_full_lines(piece));
    if (!piece.empty()) piece.remove_prefix(lines_.feed_line(piece, take));
  }
  if (text_ends) lines_.finish(take);
  return static_cast<std::size_t>(out_ - out);
}

std::size_t DumpReader::finish(char* out) {
  out_ = out;
  lines_.finish([this](std::string_view line) { take_line(line); });
  return static_cast<std::size_t>(out_ - out);
}

std::size_t DumpReader::take_full_lines(std::string_view piece) {
  std::size_t taken = 0;
  const char* const first_out = out_;
  while (piece.size() - taken > kDigitsPerLine) {
    const char* line = piece.data() + taken;
    std::size_t length = kDigitsPerLine + 1;
    if (line[kDigitsPerLine] == '\r' && piece.size() - taken > kDigitsPerLine + 1 &&
        line[kDigitsPerLine + 1] == '\n') {
      ++length;
    } else if (line[kDigitsPerLine] != '\n') {
      break;
    }
    if (!decode_full_line(line, out_)) break;
    out_ += kBytesPerLine;
    taken += length;
  }
  // Every line taken gave 16 bytes; counted here, the loop stays as it was.
  if (out_ != first_out) {
    line_number_ += static_cast<std::size_t>(out_ - first_out) / kBytesPerLine;
    damage_.full_lines();
  }
  return taken;
}

void DumpReader::take_line(std::string_view line) {
  ++line_number_;
  switch (phase_) {
    case Phase::kSeekingBegin:
      if (is_begin_line(line)) {
        name_ = name_from_begin_line(line);
        phase_ = Phase::kInData;
        damage_.begin_line(line_number_, line);
      }
      return;
    case Phase::kInData:
      if (is_end_line(line)) {
        phase_ = Phase::kComplete;
        damage_.end_line(line_number_, line);
      } else if (is_begin_line(line)) {
        // A data line never starts like this: the first dump was cut off and
        // another one pasted after it.
        phase_ = Phase::kCutOff;
      } else {
        out_ += decode_data_line(line, out_);
        damage_.data_line(line_number_, line);
      }
      return;
    case Phase::kComplete:
    case Phase::kCutOff:
      return;
  }
}

std::string_view foreign_encoding(std::string_view text_start) {
  if (text_start.starts_with("\xEF\xBB\xBF")) return "UTF-8 with a byte-order mark";
  if (text_start.starts_with("\xFF\xFE") || text_start.starts_with("\xFE\xFF")) return "UTF-16";
  // Without a byte-order mark, UTF-16 of mostly ASCII text has a zero in
  // one byte of nearly every pair, and 8-bit text has none.
  std::size_t zero_high = 0;
  std::size_t zero_low = 0;
  const std::size_t pairs = text_start.size() / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    zero_low += text_start[2 * i] == '\0';
    zero_high += text_start[2 * i + 1] == '\0';
  }
  if (pairs > 0 && 2 * (zero_low > zero_high ? zero_low : zero_high) > pairs) return "UTF-16";
  return {};
}

}  // namespace hexnote

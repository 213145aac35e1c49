#include "dump/dump_reader.h"

#include <cstddef>

#include "dump/dump_format.h"

namespace hexnote {

void DumpReader::take_line(std::string_view line, std::string& bytes) {
  switch (phase_) {
    case Phase::kSeekingBegin:
      if (is_begin_line(line)) {
        name_ = name_from_begin_line(line);
        phase_ = Phase::kInData;
      }
      return;
    case Phase::kInData: {
      if (is_end_line(line)) {
        phase_ = Phase::kComplete;
        return;
      }
      // A data line never starts like this: the first dump was cut off and
      // another one pasted after it.
      if (is_begin_line(line)) {
        phase_ = Phase::kCutOff;
        return;
      }
      char decoded[kBytesPerLine];
      bytes.append(decoded, decode_data_line(line, decoded));
      return;
    }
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

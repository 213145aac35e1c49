// The dump text: one file's name and bytes as hexadecimal digits, for
// example the three bytes 0, 31 and 255 of ab.bin:
//
//   --Begin "ab.bin"
//   001FFF
//   --End "ab.bin"
//
// Every line, the last included, ends in CR LF. A data line holds 16 bytes
// as 32 upper-case digits; the last one is shorter when the size is not a
// multiple of 16; an empty file has no data lines.
//
// The reader is lenient where the writer is strict: the line predicates and
// the decoding below accept anything and never fail.
#ifndef HEXNOTE_DUMP_DUMP_FORMAT_H_
#define HEXNOTE_DUMP_DUMP_FORMAT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

// Longest name a reader accepts from a Begin line; no file system takes more.
inline constexpr std::size_t kMaxNameLength = 32767;


inline constexpr std::string_view kBeginPrefix = "--Begin ";
inline constexpr std::string_view kEndPrefix = "--End ";
inline constexpr std::string_view kLineEnd = "\r\n";

// The Begin line's layout: kBeginPrefix, a quotation mark, the name and a
// quotation mark. Its name starts at kBeginNameStart, and the line is
// kBeginLineFrame characters longer than the name.
inline constexpr std::size_t kBeginNameStart = kBeginPrefix.size() + 1;
inline constexpr std::size_t kBeginLineFrame = kBeginNameStart + 1;

// Bytes a data line holds, and the characters of a full data line.
inline constexpr std::size_t kBytesPerLine = 16;
inline constexpr std::size_t kDigitsPerLine = 2 * kBytesPerLine;

// The Begin and End lines for `name`, without their line end.
std::string format_begin_line(std::string_view name);
std::string format_end_line(std::string_view name);

// Writes the data lines of `bytes` to `out`, 16 bytes a line, each line
// followed by CR LF; a last group of fewer than 16 bytes gives a shorter line.
// `out` must hold encoded_size(bytes.size()); returns the characters written.
std::size_t encode_data_lines(std::string_view bytes, char* out);

// Characters that encode_data_lines writes for `count` bytes.
constexpr std::size_t encoded_size(std::size_t count) {
  return 2 * count + kLineEnd.size() * ((count + kBytesPerLine - 1) / kBytesPerLine);
}

// Whether `line` starts exactly with "--Begin " / "--End " (case matters,
// nothing may stand before the first hyphen).
bool is_begin_line(std::string_view line);
bool is_end_line(std::string_view line);

// The name a Begin line carries: the line without its first kBeginNameStart
// and its last character; empty for a line of kBeginLineFrame characters or
// fewer.
std::string_view name_from_begin_line(std::string_view line);

// Decodes the pairs of characters in the first 32 of `line` into 0 to 16
// bytes written to `out`; returns how many. A pair gives the value of its
// leading hex digits (0 when it starts with none); a lone last character
// counts as a pair. `out` must hold kBytesPerLine bytes.
std::size_t decode_data_line(std::string_view line, char* out);

// Decodes the 32 characters at `digits` into the 16 bytes at `out`, as
// decode_data_line does, when all of them are hex digits; otherwise returns
// false, with `out` overwritten.
bool decode_full_line(const char* digits, char* out);

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DUMP_FORMAT_H_

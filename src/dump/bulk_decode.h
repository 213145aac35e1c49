// The two loops that reading a pasted text spends its time in: decoding
// data lines of 32 digits, and turning the ASCII of UTF-16 text into bytes.
// Each processor family has its own version, chosen by CMake
// (bulk_decode_sse2.cpp on x86-64, bulk_decode_portable.cpp elsewhere);
// the portable ones below are the reference every version must match.
#ifndef HEXNOTE_DUMP_BULK_DECODE_H_
#define HEXNOTE_DUMP_BULK_DECODE_H_

#include <cstddef>
#include <string_view>

#include "dump/dump_format.h"

namespace hexnote {

// Decodes the data lines at the start of `text` that are 32 hex digits and
// a line end (LF or CR LF), 16 bytes each to `out`, which must hold 16 for
// every 33 characters of `text`. Stops at the first other line, leaving its
// bytes in `out` overwritten, or where fewer than 34 characters are left, so
// that a line end is read in one piece. Returns the characters taken; adds
// the lines to `lines`.
std::size_t decode_full_lines(std::string_view text, char* out, std::size_t& lines);

// Copies the UTF-16 units at the start of `in`, which holds `units` of
// them, to `out` as bytes, while they are below 0x80, in blocks of
// kAsciiBlockUnits; returns how many units it copied.
inline constexpr std::size_t kAsciiBlockUnits = 16;
std::size_t narrow_ascii_units(const char* in, std::size_t units, bool little_endian, char* out);

// The same as the two above, in plain C++.
std::size_t decode_full_lines_portable(std::string_view text, char* out, std::size_t& lines);
std::size_t narrow_ascii_units_portable(const char* in, std::size_t units, bool little_endian, char* out);

// The length of the line at the start of `text` when it is 32 characters
// and LF or CR LF and `size` is 34 or more; 0 otherwise.
inline std::size_t full_line_length(const char* text, std::size_t size) {
  if (size < kDigitsPerLine + 2) return 0;
  if (text[kDigitsPerLine] == '\r' && text[kDigitsPerLine + 1] == '\n') return kDigitsPerLine + 2;
  if (text[kDigitsPerLine] == '\n') return kDigitsPerLine + 1;
  return 0;
}

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_BULK_DECODE_H_

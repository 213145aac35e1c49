// The bulk loops on x86-64, in SSE2, which every x86-64 processor has.
// Measured with callgrind on get runs of a 16 MiB file (g++ 12 -O3), in
// instructions a rebuilt byte for the data lines: 5.9 with the portable
// table of digit pairs, 6.2 in loops left to the compiler's vector code,
// 3.6 here; and a UTF-16 unit for its ASCII: 4.6 portable, 1.0 here.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "dump/bulk_decode.h"

namespace hexnote {
namespace {

// The values of 16 characters that are hex digits, and a mask of those
// that are: digits by a signed compare after moving '0' to -128, letters
// the same after folding them to lower case.
inline __m128i hex_values(__m128i chars, __m128i& valid) {
  const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(chars, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                       _mm_set1_epi8(static_cast<char>(-128 + 10)));
  const __m128i folded = _mm_or_si128(chars, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                                        _mm_set1_epi8(static_cast<char>(-128 + 6)));
  valid = _mm_or_si128(digit, letter);
  // '0' to '9' and 'A' to 'F' (or 'a' to 'f') end in their value, or in
  // their value less 9.
  return _mm_add_epi8(_mm_and_si128(chars, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
}

}  // namespace

std::size_t decode_full_lines(std::string_view text, char* out, std::size_t& lines) {
  const char* line = text.data();
  const char* const end = line + text.size();
  char* next = out;
  const __m128i low_bytes = _mm_set1_epi16(0xFF);
  std::uint16_t crlf;
  std::memcpy(&crlf, "\r\n", 2);
  // Only lines with 34 characters from their start are taken here, the rest
  // by the line reader, so that the line end is compared in one piece:
  // 0.31 instructions a rebuilt byte less than a character at a time.
  while (end - line >= static_cast<std::ptrdiff_t>(kDigitsPerLine + 2)) {
    std::uint16_t line_end;
    std::memcpy(&line_end, line + kDigitsPerLine, 2);
    std::size_t length = kDigitsPerLine + 2;
    if (line_end != crlf) {
      if (line[kDigitsPerLine] != '\n') break;
      length = kDigitsPerLine + 1;
    }
    __m128i valid_first;
    __m128i valid_second;
    const __m128i first = hex_values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)), valid_first);
    const __m128i second = hex_values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16)), valid_second);
    if (_mm_movemask_epi8(_mm_and_si128(valid_first, valid_second)) != 0xFFFF) break;
    // The high digits' values from the even bytes, the low ones' from the
    // odd bytes, then both together.
    const __m128i high = _mm_packus_epi16(_mm_and_si128(first, low_bytes), _mm_and_si128(second, low_bytes));
    const __m128i low = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(next), _mm_or_si128(_mm_slli_epi16(high, 4), low));
    line += length;
    next += kBytesPerLine;
  }
  lines += static_cast<std::size_t>(next - out) / kBytesPerLine;
  return static_cast<std::size_t>(line - text.data());
}

std::size_t narrow_ascii_units(const char* in, std::size_t units, bool little_endian, char* out) {
  // Every byte but an ASCII unit's low byte must be zero.
  const __m128i others = little_endian ? _mm_set1_epi16(static_cast<short>(0xFF80)) : _mm_set1_epi16(static_cast<short>(0x80FF));
  std::size_t done = 0;
  for (; units - done >= kAsciiBlockUnits; done += kAsciiBlockUnits) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * done));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * done + 16));
    const __m128i stray = _mm_and_si128(_mm_or_si128(first, second), others);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(stray, _mm_setzero_si128())) != 0xFFFF) break;
    if (!little_endian) {
      first = _mm_srli_epi16(first, 8);
      second = _mm_srli_epi16(second, 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(first, second));
  }
  return done;
}

}  // namespace hexnote

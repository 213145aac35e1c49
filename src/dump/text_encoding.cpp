/*
 * Finds out how a text is encoded from its first bytes and turns it into UTF-8 piece by piece.
 * next gathers kEncodingSniffSize bytes in start_, then decide picks the encoding and leaves what
 * follows a mark in held_, which is handed out before the bytes of raw. Eight-bit text comes back
 * as views; UTF-16 and UTF-32 are converted into the caller's room. Characters split between
 * pieces wait in members, and finish reports those still incomplete at the end. A Part that names
 * a problem ends with the replacement character for it.
 */
#include "dump/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/unicode.h"
#include "dump/bulk_decode.h"
#include "dump/dump_format.h"

namespace hexnote {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// The length is given because the literal holds zero bytes: measured as a C string, the mark below
// would be empty, and every text starts with an empty view.
constexpr std::string_view kUtf32LeMark("\xFF\xFE\0\0", 4);
constexpr std::string_view kUtf32BeMark("\0\0\xFE\xFF", 4);
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

constexpr std::string_view kUnpaired = "an unpaired UTF-16 surrogate";
constexpr std::string_view kOddByte = "an odd byte at the end of UTF-16 text";
constexpr std::string_view kNoCharacter = "a UTF-32 value that is no character";
constexpr std::string_view kCutUnit = "a character cut off at the end of UTF-32 text";

char* put_replacement(char* out) {
  std::memcpy(out, kReplacement.data(), kReplacement.size());
  return out + kReplacement.size();
}

template <bool kLittleEndian>
char16_t unit_of(unsigned char first, unsigned char second) {
  // The bytes 2D 00 give 0x002D in little-endian order and 0x2D00 in big-endian order.
  return static_cast<char16_t>(kLittleEndian ? first | second << 8 : first << 8 | second);
}

}  // namespace

std::string_view encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8WithMark:
      return "UTF-8";
    case TextEncoding::kUtf16Le:
      return "UTF-16 LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16 BE";
    case TextEncoding::kUtf32Le:
      return "UTF-32 LE";
    case TextEncoding::kUtf32Be:
      return "UTF-32 BE";
    case TextEncoding::kUnknown:
    case TextEncoding::kEightBit:
      break;
  }
  return {};
}

TextEncoding encoding_of_start(std::string_view start) {
  start = start.substr(0, kEncodingSniffSize);
  if (start.starts_with(kUtf8Mark)) return TextEncoding::kUtf8WithMark;
  // Tested before UTF-16 LE, whose mark FF FE is also the start of this one.
  if (start.starts_with(kUtf32LeMark)) return TextEncoding::kUtf32Le;
  if (start.starts_with(kUtf32BeMark)) return TextEncoding::kUtf32Be;
  if (start.starts_with(kUtf16LeMark)) return TextEncoding::kUtf16Le;
  if (start.starts_with(kUtf16BeMark)) return TextEncoding::kUtf16Be;
  // A Begin line in 8 bits cannot be UTF-16, whatever zeros its name holds.
  if (start.find(kBeginPrefix) != std::string_view::npos) return TextEncoding::kEightBit;
  std::size_t zero_first = 0;   // ASCII in UTF-16 BE
  std::size_t zero_second = 0;  // ASCII in UTF-16 LE
  const std::size_t pairs = start.size() / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    zero_first += start[2 * i] == '\0';
    zero_second += start[2 * i + 1] == '\0';
  }
  if (pairs == 0) return TextEncoding::kEightBit;
  // More than half of the pairs must have their zero on the same side: 2D 00 2D 00 42 00 has 3
  // pairs and zero_second 3, and 6 > 3 gives UTF-16 LE. Zeros alone tie and are taken as LE too.
  if (2 * zero_second > pairs && zero_second >= zero_first) return TextEncoding::kUtf16Le;
  if (2 * zero_first > pairs) return TextEncoding::kUtf16Be;
  return TextEncoding::kEightBit;
}

TextDecoder::Part TextDecoder::next(std::string_view& raw, char* room) {
  if (encoding_ == TextEncoding::kUnknown) {
    const std::size_t count = raw.size() < kEncodingSniffSize - start_size_ ? raw.size() : kEncodingSniffSize - start_size_;
    std::memcpy(start_ + start_size_, raw.data(), count);
    start_size_ += count;
    raw.remove_prefix(count);
    // The encoding stays open until the start is full; a shorter text is decided in finish.
    if (start_size_ < kEncodingSniffSize) return {};
    return decide(room);
  }
  if (!held_.empty()) {
    if (encoding_ == TextEncoding::kEightBit || encoding_ == TextEncoding::kUtf8WithMark) {
      return {std::exchange(held_, {}), {}};
    }
    const Part part = next_units(held_, room);
    // No text means that held_ ended inside a character, whose first bytes now wait in the
    // members, so raw continues it at once.
    if (!part.text.empty()) return part;
  }
  if (encoding_ == TextEncoding::kEightBit || encoding_ == TextEncoding::kUtf8WithMark) {
    return {std::exchange(raw, {}), {}};
  }
  return next_units(raw, room);
}

namespace {

// The value of the UTF-32 unit at `unit`.
template <bool kLittleEndian>
char32_t value_of(const unsigned char* unit) {
  // Each byte is widened before the shift, since 0x80 or more shifted by 24 does not fit a 32-bit
  // int. AC 20 00 00 in little-endian order gives 0x20AC.
  return kLittleEndian ? char32_t{unit[0]} | char32_t{unit[1]} << 8 | char32_t{unit[2]} << 16 | char32_t{unit[3]} << 24
                       : char32_t{unit[3]} | char32_t{unit[2]} << 8 | char32_t{unit[1]} << 16 | char32_t{unit[0]} << 24;
}

}  // namespace

template <bool kLittleEndian>
TextDecoder::Part TextDecoder::next_utf32_in(std::string_view& raw, char* room) {
  char* out = room;
  // Room for the longest character, four bytes.
  char* const end = room + kRoomSize - 4;
  while (out < end) {
    char32_t value = 0;
    if (partial_size_ != 0) {
      // Still no whole unit, so the end of this function adds raw to the bytes kept. With 1 byte
      // kept and 2 in raw, 3 are kept, and the next call needs 1 more.
      if (partial_size_ + raw.size() < 4) break;
      const std::size_t rest = 4 - partial_size_;
      std::memcpy(partial_unit_ + partial_size_, raw.data(), rest);
      raw.remove_prefix(rest);
      partial_size_ = 0;
      value = value_of<kLittleEndian>(reinterpret_cast<const unsigned char*>(partial_unit_));
    } else {
      // The ASCII that makes up most of a dump, a unit at a time without
      // the steps of other characters: 96 instructions a rebuilt byte from
      // UTF-32 text before, 22 after (callgrind).
      const auto* const in = reinterpret_cast<const unsigned char*>(raw.data());
      const std::size_t units = std::min(raw.size() / 4, static_cast<std::size_t>(end - out));
      std::size_t ascii = 0;
      for (; ascii < units; ++ascii) {
        const char32_t unit = value_of<kLittleEndian>(in + 4 * ascii);
        if (unit >= 0x80) break;
        out[ascii] = static_cast<char>(unit);
      }
      out += ascii;
      raw.remove_prefix(4 * ascii);
      // Past this test the unit at the start of raw is not ASCII, as the loop above stopped
      // neither for space nor for lack of input.
      if (out >= end || raw.size() < 4) break;
      value = value_of<kLittleEndian>(reinterpret_cast<const unsigned char*>(raw.data()));
      raw.remove_prefix(4);
    }
    // Surrogates are no characters in UTF-32. The unit has already been taken from raw, so the
    // next call goes on behind it.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      out = put_replacement(out);
      return {{room, static_cast<std::size_t>(out - room)}, kNoCharacter};
    }
    out = put_utf8(value, out);
  }
  if (out < end && !raw.empty()) {
    // Fewer than four bytes left: kept for the next piece.
    std::memcpy(partial_unit_ + partial_size_, raw.data(), raw.size());
    partial_size_ += raw.size();
    raw = {};
  }
  return {{room, static_cast<std::size_t>(out - room)}, {}};
}

TextDecoder::Part TextDecoder::finish(char* room) {
  if (encoding_ == TextEncoding::kUnknown) return decide(room);
  std::string_view none;
  if (const Part part = next(none, room); !part.text.empty()) return part;
  // Each leftover is cleared before it is reported, one to a call. UTF-16 text ending in a high
  // surrogate and a single byte gives kUnpaired first and kOddByte on the following call.
  if (high_surrogate_ != 0) {
    high_surrogate_ = 0;
    return {{room, static_cast<std::size_t>(put_replacement(room) - room)}, kUnpaired};
  }
  if (has_odd_byte_) {
    has_odd_byte_ = false;
    return {{room, static_cast<std::size_t>(put_replacement(room) - room)}, kOddByte};
  }
  if (partial_size_ != 0) {
    partial_size_ = 0;
    return {{room, static_cast<std::size_t>(put_replacement(room) - room)}, kCutUnit};
  }
  return {};
}

TextDecoder::Part TextDecoder::decide(char* room) {
  const std::string_view start(start_, start_size_);
  encoding_ = encoding_of_start(start);
  std::size_t mark = 0;
  if (encoding_ == TextEncoding::kUtf8WithMark) mark = kUtf8Mark.size();
  // UTF-16 may have been recognised by its zeros alone, so its mark is looked for. UTF-8 with mark
  // and both UTF-32 encodings are chosen by their marks, which are therefore there to skip.
  if ((encoding_ == TextEncoding::kUtf16Le && start.starts_with(kUtf16LeMark)) ||
      (encoding_ == TextEncoding::kUtf16Be && start.starts_with(kUtf16BeMark))) {
    mark = kUtf16LeMark.size();
  }
  if (encoding_ == TextEncoding::kUtf32Le || encoding_ == TextEncoding::kUtf32Be) mark = kUtf32LeMark.size();
  held_ = start.substr(mark);
  std::string_view none;
  return next(none, room);
}

TextDecoder::Part TextDecoder::next_units(std::string_view& raw, char* room) {
  switch (encoding_) {
    case TextEncoding::kUtf16Le:
      return next_utf16_in<true>(raw, room);
    case TextEncoding::kUtf32Le:
      return next_utf32_in<true>(raw, room);
    case TextEncoding::kUtf32Be:
      return next_utf32_in<false>(raw, room);
    default:
      return next_utf16_in<false>(raw, room);
  }
}

template <bool kLittleEndian>
TextDecoder::Part TextDecoder::next_utf16_in(std::string_view& raw, char* room) {
  char* out = room;
  // Room for the longest step of a unit: four bytes of a pair.
  char* const end = room + kRoomSize - 4;
  const auto text = [&] { return std::string_view(room, static_cast<std::size_t>(out - room)); };
  while (out < end) {
    // The block step needs raw to start on a whole unit and no surrogate to be waiting, since the
    // unit after a high surrogate must be checked for being its other half.
    if (!has_odd_byte_ && high_surrogate_ == 0) {
      // The ASCII that makes up most of a dump, in blocks.
      const std::size_t units = std::min(raw.size() / 2, static_cast<std::size_t>(end - out));
      const std::size_t narrowed = narrow_ascii_units(raw.data(), units, kLittleEndian, out);
      raw.remove_prefix(2 * narrowed);
      out += narrowed;
      if (out >= end) break;
    }
    char16_t unit = 0;
    std::size_t used = 2;
    if (has_odd_byte_) {
      if (raw.empty()) break;
      unit = unit_of<kLittleEndian>(odd_byte_, static_cast<unsigned char>(raw[0]));
      used = 1;
    } else {
      if (raw.size() < 2) break;
      unit = unit_of<kLittleEndian>(static_cast<unsigned char>(raw[0]), static_cast<unsigned char>(raw[1]));
    }
    // Has to come before raw and the odd byte are used up, or the unit would be lost.
    if (high_surrogate_ != 0 && !is_low_surrogate(unit)) {
      // The unit after a lone high surrogate is read again on the next call.
      high_surrogate_ = 0;
      out = put_replacement(out);
      return {text(), kUnpaired};
    }
    raw.remove_prefix(used);
    has_odd_byte_ = false;
    if (is_high_surrogate(unit)) {
      // Gives no text yet, and the other half may come in a later piece: D83D and then DE00 become
      // U+1F600.
      high_surrogate_ = unit;
    } else if (is_low_surrogate(unit)) {
      if (high_surrogate_ == 0) {
        out = put_replacement(out);
        return {text(), kUnpaired};
      }
      out = put_utf8(code_point_of_pair(high_surrogate_, unit), out);
      high_surrogate_ = 0;
    } else {
      out = put_utf8(unit, out);
    }
  }
  // Half a unit is kept for the next piece: if 41 00 is split, 41 waits here and is joined with
  // the 00 that starts the next raw.
  if (!has_odd_byte_ && raw.size() == 1) {
    has_odd_byte_ = true;
    odd_byte_ = static_cast<unsigned char>(raw[0]);
    raw.remove_prefix(1);
  }
  return {text(), {}};
}

}  // namespace hexnote

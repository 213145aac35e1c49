/*
 * Converts between UTF-8, UTF-16 and Windows-1252, and checks UTF-8. One decoder serves both the
 * check and the conversion to UTF-16; a flag decides whether surrogates in three bytes pass.
 * Encoding goes through put_utf8(), which accepts lone surrogates, so unpaired UTF-16 units
 * survive the way to UTF-8 and back. Utf16Units carries a high half from one call to the next, so
 * finish() has to follow the last take(), or a waiting half never reaches the output.
 */
#include "base/unicode.h"

namespace hexnote {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at the start of `text` into `code_point`; gives its
// length, or 0 for a byte that starts none. Surrogates pass only when asked.
std::size_t decode(std::string_view text, bool allow_surrogates, char32_t& code_point) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  // The least value that needs this length; a smaller result is an overlong form. C0 80 would give
  // 0, below 0x80, and is refused.
  char32_t smallest = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, which reads up to `length` bytes without looking at the size again.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF) return 0;
  if (!allow_surrogates && (is_high_surrogate(value) || is_low_surrogate(value))) return 0;
  code_point = value;
  return length;
}

void append_utf8(char32_t code_point, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(put_utf8(code_point, bytes) - bytes));
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text) {
  char32_t ignored = 0;
  return decode(text, false, ignored);
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string utf8_of_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      unit = code_point_of_pair(unit, text[i + 1]);
      ++i;
    }
    append_utf8(unit, out);
  }
  return out;
}

std::u16string utf16_of_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    std::size_t length = decode(text, true, code_point);
    if (length == 0) {
      // Only the one byte is replaced and skipped, so decoding resumes at the very next byte; a
      // text ending in the cut-off E2 82 gives U+FFFD twice.
      code_point = 0xFFFD;
      length = 1;
    }
    if (code_point >= 0x10000) {
      // The 20 bits above 0x10000 are split in two tens: U+1F600 leaves 0xF600, which gives D83D
      // and DE00.
      out += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code_point);
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string utf8_of_windows_1252(std::string_view bytes) {
  // Bytes 80 to 9F; 0 marks the unassigned ones.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string text;
  text.reserve(bytes.size() * 2);
  char encoded[4];
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t mapped = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : 0;
    text.append(encoded, put_utf8(mapped != 0 ? mapped : byte, encoded));
  }
  return text;
}

void Utf16Units::take(char16_t unit, std::string& out) {
  // One call writes six bytes at most: a waiting half that stays alone and the unit after it,
  // three bytes each.
  char bytes[8];
  char* end = bytes;
  if (high_ != 0 && is_low_surrogate(unit)) {
    end = put_utf8(code_point_of_pair(high_, unit), end);
    high_ = 0;
  } else {
    // The waiting half found no partner, so it goes out before this unit to keep the order. After
    // two high halves in a row, the first is written and the second waits.
    if (high_ != 0) end = put_utf8(high_, end);
    high_ = 0;
    if (is_high_surrogate(unit)) {
      high_ = unit;
    } else {
      end = put_utf8(unit, end);
    }
  }
  out.append(bytes, end);
}

void Utf16Units::finish(std::string& out) {
  if (high_ == 0) return;
  char bytes[4];
  out.append(bytes, put_utf8(high_, bytes));
  // Cleared so that a second call appends nothing and the next text starts without an old half.
  high_ = 0;
}

}  // namespace hexnote

// UTF-8 and UTF-16 text. Names inside the program are UTF-8 strings; on
// Windows they come from, and go to, the system's UTF-16. A Windows name may
// hold a lone surrogate: it is kept as the three bytes UTF-8 would give it,
// so that every name converts back to the UTF-16 it came from.
#ifndef HEXNOTE_BASE_UNICODE_H_
#define HEXNOTE_BASE_UNICODE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

// The length of the well-formed UTF-8 sequence of one character at the start
// of `text` (1 to 4), or 0 when none starts there: a stray continuation byte,
// a cut-off sequence, an overlong form, a surrogate or a value above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text);

// Whether all of `text` is well-formed UTF-8.
bool is_utf8(std::string_view text);

// Whether a UTF-16 unit is the first (high) or second (low) half of a
// surrogate pair.
constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character a high and a low surrogate stand for together.
constexpr char32_t code_point_of_pair(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes `code_point` (at most U+10FFFF; a surrogate gets its three-byte
// form) in UTF-8 at `out`, which must hold 4 bytes; returns the end of what
// it wrote. Inline: UTF-16 text is decoded through it character by character.
inline char* put_utf8(char32_t code_point, char* out) {
  if (code_point < 0x80) {
    *out++ = static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code_point >> 6));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code_point >> 12));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// `bytes`, text in Windows-1252 (the ANSI code page of Western Windows), in
// UTF-8. Its five unassigned bytes (81, 8D, 8F, 90, 9D) become the C1
// controls of the same value, as Windows converts them.
std::string utf8_of_windows_1252(std::string_view bytes);

// `text` in UTF-8; a lone surrogate keeps its three-byte form.
std::string utf8_of_utf16(std::u16string_view text);

// `text` in UTF-16; the three-byte form of a surrogate gives it back, and a
// byte that starts no character gives U+FFFD.
std::u16string utf16_of_utf8(std::string_view text);

// UTF-16 units that come one at a time, as a console gives the keys of a
// paste, turned into UTF-8: the two halves of a pair as the one character
// they stand for, also when they come in two calls; a lone half in its
// three-byte form, as utf8_of_utf16() gives it.
class Utf16Units {
 public:
  // Appends to `out` what `unit` completes.
  void take(char16_t unit, std::string& out);
  // Appends a high half still waiting for its other, alone.
  void finish(std::string& out);

 private:
  char16_t high_ = 0;  // the high half taken last, 0 for none
};

}  // namespace hexnote

#endif  // HEXNOTE_BASE_UNICODE_H_

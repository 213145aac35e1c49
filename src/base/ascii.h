// ASCII letters and blanks, as the dump format and file names know them:
// only A to Z have a case, whatever the bytes beyond ASCII spell.
#ifndef HEXNOTE_BASE_ASCII_H_
#define HEXNOTE_BASE_ASCII_H_

#include <cstddef>
#include <string_view>

namespace hexnote {

// Whether `c` is a blank: a space or a tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value of the hexadecimal digit `c`, 0 to 15, in either case; -1 when
// `c` is none.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `c` is a hexadecimal digit, in either case.
constexpr bool is_hex_digit(char c) { return hex_digit_value(c) >= 0; }

// `c` in lower case when it is an ASCII capital letter; otherwise `c`.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `c` in upper case when it is an ASCII small letter; otherwise `c`.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `a` and `b` are the same with ASCII letters in either case; every
// other byte must match exactly.
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace hexnote

#endif  // HEXNOTE_BASE_ASCII_H_

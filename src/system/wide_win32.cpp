/*
 * Converts by way of char16_t strings; wchar_t has 16 bits on Windows, so each unit copies over
 * unchanged.
 */
#include "system/wide_win32.h"

#include "base/unicode.h"

namespace hexnote {

std::wstring wide_of_utf8(std::string_view text) {
  const std::u16string units = utf16_of_utf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string utf8_of_wide(std::wstring_view text) {
  return utf8_of_utf16(std::u16string(text.begin(), text.end()));
}

}  // namespace hexnote

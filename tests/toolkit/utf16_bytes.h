// Text as an editor saves it in UTF-16, for tests of the readers.
#ifndef HEXNOTE_TESTS_TOOLKIT_UTF16_BYTES_H_
#define HEXNOTE_TESTS_TOOLKIT_UTF16_BYTES_H_

#include <string>
#include <string_view>

namespace hexnote::testing {

// The bytes of `units` in UTF-16, little- or big-endian, without a mark.
inline std::string utf16_bytes(std::u16string_view units, bool little_endian) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TOOLKIT_UTF16_BYTES_H_

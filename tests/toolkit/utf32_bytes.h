// Text as an editor saves it in UTF-32, for tests of the readers.
#ifndef HEXNOTE_TESTS_TOOLKIT_UTF32_BYTES_H_
#define HEXNOTE_TESTS_TOOLKIT_UTF32_BYTES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote::testing {

// The bytes of valid UTF-8 `text` in UTF-32, little- or big-endian, without
// a mark.
inline std::string utf32_bytes(std::string_view text, bool little_endian) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += size;
    for (int k = 0; k < 4; ++k) {
      const int shift = little_endian ? 8 * k : 24 - 8 * k;
      bytes += static_cast<char>((code >> shift) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TOOLKIT_UTF32_BYTES_H_

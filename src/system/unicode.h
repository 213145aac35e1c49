// UTF-8 and UTF-16 text. Names inside the program are UTF-8 strings; on
// Windows they come from, and go to, the system's UTF-16. A Windows name may
// hold a lone surrogate: it is kept as the three bytes UTF-8 would give it,
// so that every name converts back to the UTF-16 it came from.
#ifndef HEXNOTE_SYSTEM_UNICODE_H_
#define HEXNOTE_SYSTEM_UNICODE_H_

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

// `text` in UTF-8; a lone surrogate keeps its three-byte form.
std::string utf8_of_utf16(std::u16string_view text);

// `text` in UTF-16; the three-byte form of a surrogate gives it back, and a
// byte that starts no character gives U+FFFD.
std::u16string utf16_of_utf8(std::string_view text);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_UNICODE_H_

// Feeding a text to a reader piece by piece, as reads of a file deliver it:
// the pieces cut the text anywhere, inside a line, a pair of digits or a
// character.
#ifndef HEXNOTE_TESTS_TOOLKIT_PIECES_H_
#define HEXNOTE_TESTS_TOOLKIT_PIECES_H_

#include <cstddef>
#include <string_view>

namespace hexnote::testing {

// Calls `take` with each piece of `text`, `piece_size` bytes (the last one
// shorter) at a time, until the text is used up or `take` returns false.
template <typename Take>
void in_pieces(std::string_view text, std::size_t piece_size, Take&& take) {
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    if (!take(text.substr(start, piece_size))) return;
  }
}

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TOOLKIT_PIECES_H_

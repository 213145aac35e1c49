// The encodings an editor saves text in, read back as the 8-bit text the
// dump reader cuts into lines: ANSI and UTF-8 pass unchanged, a UTF-8
// byte-order mark is dropped, UTF-16 and UTF-32 become UTF-8.
#ifndef HEXNOTE_DUMP_TEXT_ENCODING_H_
#define HEXNOTE_DUMP_TEXT_ENCODING_H_

#include <cstddef>
#include <string_view>

namespace hexnote {

enum class TextEncoding {
  kUnknown,       // fewer than kEncodingSniffSize bytes seen so far
  kEightBit,      // ANSI or UTF-8 without a byte-order mark: bytes unchanged
  kUtf8WithMark,  // UTF-8 after its byte-order mark
  kUtf16Le,
  kUtf16Be,
  kUtf32Le,       // only with its byte-order mark, as editors save it
  kUtf32Be,
};

// How many bytes of a text's start show its encoding.
inline constexpr std::size_t kEncodingSniffSize = 64;

// The encoding's name in a message ("UTF-16 LE"); empty for 8-bit text.
std::string_view encoding_name(TextEncoding encoding);

// What the first `size` bytes of a text show it to be, for a text that is
// not longer than that or for its first kEncodingSniffSize bytes: a
// byte-order mark (of UTF-32 before that of UTF-16 LE, which starts it), or,
// without one, UTF-16 of mostly ASCII text, which has a
// zero in one byte of most pairs where 8-bit text has none; a start that
// holds "--Begin " in 8 bits is 8-bit text.
TextEncoding encoding_of_start(std::string_view start);

// Turns a text, handed over piece by piece, into 8-bit text in one pass and
// constant memory. A byte-order mark or a UTF-16 or UTF-32 unit may be split
// between pieces. Text that is not valid in its encoding (an unpaired
// surrogate, an odd last byte of UTF-16, a UTF-32 value that is no
// character) reads as U+FFFD and is reported.
class TextDecoder {
 public:
  // A part of the decoded text. When `problem` is set, the text's last
  // character, U+FFFD (three bytes), stands for what was not valid.
  struct Part {
    std::string_view text;
    std::string_view problem;  // "an unpaired UTF-16 surrogate"; empty when valid
  };

  // The room next() and finish() need.
  static constexpr std::size_t kRoomSize = 16 * 1024;

  // Decodes from the start of `raw`, removing what it used, into `room` of
  // kRoomSize bytes, or as a view of `raw` itself for 8-bit text. Returns an
  // empty part only once `raw` is used up; call again until it is.
  Part next(std::string_view& raw, char* room);

  // Ends the text: what was held back (a start shorter than
  // kEncodingSniffSize, an odd last byte, a last high surrogate).
  Part finish(char* room);

  TextEncoding encoding() const { return encoding_; }

 private:
  // Decodes UTF-16 or UTF-32 units from `raw` into `room`.
  Part next_units(std::string_view& raw, char* room);
  template <bool kLittleEndian>
  Part next_utf16_in(std::string_view& raw, char* room);
  // Decodes UTF-32 units from `raw` into `room`.
  template <bool kLittleEndian>
  Part next_utf32_in(std::string_view& raw, char* room);
  // Sets the encoding from the held start and hands out what it decodes to.
  Part decide(char* room);

  TextEncoding encoding_ = TextEncoding::kUnknown;
  char start_[kEncodingSniffSize];
  std::size_t start_size_ = 0;
  std::string_view held_;  // the start, once decided, not yet handed out
  // UTF-16 state: the first byte of a unit split between pieces, and a high
  // surrogate waiting for its pair.
  bool has_odd_byte_ = false;
  unsigned char odd_byte_ = 0;
  char16_t high_surrogate_ = 0;
  // UTF-32 state: the first bytes of a unit split between pieces.
  char partial_unit_[4] = {};
  std::size_t partial_size_ = 0;
};

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_TEXT_ENCODING_H_

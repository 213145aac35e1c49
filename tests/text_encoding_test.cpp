// Reading text in the encodings editors save: byte-order marks, UTF-16 in
// either byte order, and text that is not valid in its encoding.
#include "dump/text_encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pieces.h"
#include "base/unicode.h"
#include "utf16_bytes.h"
#include "utf32_bytes.h"

namespace hexnote {
namespace {

// Checks that TextDecoder gives the expected text, problems and encoding for 8-bit, UTF-8, UTF-16
// and UTF-32 input, however the bytes are cut into pieces. Tables pair raw bytes with what should
// come out; decode() feeds them to a fresh decoder piece by piece, drains it with finish(), and
// gathers the results in a Decoded. The last test leaves the decoder out and asks
// encoding_of_start() directly.
struct Decoded {
  std::string text;
  std::vector<std::string> problems;
  TextEncoding encoding = TextEncoding::kUnknown;
};

Decoded decode(std::string_view raw, std::size_t piece_size) {
  TextDecoder decoder;
  // One buffer serves every call, so take() copies a part's text out before the next call can
  // write over it.
  const auto room = std::make_unique<char[]>(TextDecoder::kRoomSize);
  Decoded decoded;
  const auto take = [&](const TextDecoder::Part& part) {
    decoded.text += part.text;
    if (!part.problem.empty()) {
      decoded.problems.emplace_back(part.problem);
      // A part with a problem has to end at its replacement character, U+FFFD, so that the end of
      // the part marks where the problem lies.
      EXPECT_TRUE(part.text.ends_with("\xEF\xBF\xBD"));
    }
  };
  // One piece may need several calls: next() moves the view past what it has read, and the inner
  // loop ends only when nothing of it is left.
  testing::in_pieces(raw, piece_size, [&](std::string_view piece) {
    while (!piece.empty()) take(decoder.next(piece, room.get()));
    return true;
  });
  // The end of the input can yield more than one part, as when an unpaired surrogate is followed
  // by an odd byte, so finish() is asked until its text is empty.
  for (TextDecoder::Part part = decoder.finish(room.get()); !part.text.empty(); part = decoder.finish(room.get())) {
    take(part);
  }
  decoded.encoding = decoder.encoding();
  return decoded;
}

// The small sizes cut marks, code units and surrogate pairs apart; 63 to 65 end a piece just
// before, at and just after the 64 bytes that encoding_of_start() looks at; 1 << 20 exceeds every
// row, so the input comes whole.
const std::size_t kPieceSizes[] = {1, 2, 3, 5, 63, 64, 65, 1 << 20};

TEST(TextDecoder, ReadsEveryEncodingAsTheSameTextWhereverPiecesEnd) {
  // Long enough for the ASCII blocks, with characters of every UTF-8 length.
  const std::string text = "--Begin \"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 r\xc3\xa9sum\xc3\xa9 "
                           "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.bin\"\r\n" +
                           std::string(32, 'A') + "\r\n0102\r\n--End \"x\"\r\n";
  const std::u16string units = utf16_of_utf8(text);
  const struct {
    const char* what;
    std::string raw;
    std::string text;
    // UTF-8 without a mark and ANSI are both kEightBit: their bytes pass through unchanged, so a
    // lone E9 gives neither a replacement nor a problem.
    TextEncoding encoding;
  } rows[] = {
      {"UTF-8", text, text, TextEncoding::kEightBit},
      {"ANSI", "--Begin \"r\xe9sum\xe9\"\r\n\x80\xff\r\n", "--Begin \"r\xe9sum\xe9\"\r\n\x80\xff\r\n",
       TextEncoding::kEightBit},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + text, text, TextEncoding::kUtf8WithMark},
      {"UTF-16 LE with a mark", "\xFF\xFE" + testing::utf16_bytes(units, true), text, TextEncoding::kUtf16Le},
      {"UTF-16 BE with a mark", "\xFE\xFF" + testing::utf16_bytes(units, false), text, TextEncoding::kUtf16Be},
      {"UTF-16 LE", testing::utf16_bytes(units, true), text, TextEncoding::kUtf16Le},
      {"UTF-16 BE", testing::utf16_bytes(units, false), text, TextEncoding::kUtf16Be},
      {"UTF-32 LE with a mark", std::string("\xFF\xFE\0\0", 4) + testing::utf32_bytes(text, true), text,
       TextEncoding::kUtf32Le},
      {"UTF-32 BE with a mark", std::string("\0\0\xFE\xFF", 4) + testing::utf32_bytes(text, false), text,
       TextEncoding::kUtf32Be},
      {"UTF-32 shorter than the start looked at", std::string("\0\0\xFE\xFF", 4) + testing::utf32_bytes("ab", false),
       "ab", TextEncoding::kUtf32Be},
      {"a mark only", "\xEF\xBB\xBF", "", TextEncoding::kUtf8WithMark},
      {"UTF-16 shorter than the start looked at", "\xFF\xFE" + testing::utf16_bytes(u"ab", true), "ab", TextEncoding::kUtf16Le},
      {"a mark's start in 8-bit text", "\xEF\xBBx", "\xEF\xBBx", TextEncoding::kEightBit},
      {"nothing", "", "", TextEncoding::kEightBit},
      // A mark further on is text.
      {"a second mark", "\xFF\xFE" + testing::utf16_bytes(u"\uFEFFa", true), "\xEF\xBB\xBF" "a", TextEncoding::kUtf16Le},
  };
  for (const auto& row : rows) {
    // In pieces of 2, FF FE may be the whole UTF-16 LE mark or half of the UTF-32 LE one, FF FE 00
    // 00, so the decoder must wait for more before it chooses.
    for (const std::size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::string(row.what) + " in pieces of " + std::to_string(piece));
      const Decoded decoded = decode(row.raw, piece);
      EXPECT_EQ(decoded.text, row.text);
      EXPECT_EQ(decoded.encoding, row.encoding);
      EXPECT_TRUE(decoded.problems.empty());
    }
  }
}

TEST(TextDecoder, ReadsWhatIsNotValidUtf16AsAReplacementAndSaysWhat) {
  const std::string kR = "\xEF\xBF\xBD";
  // The messages are compared word for word, and as whole lists, so their number and order count
  // too.
  const std::string unpaired = "an unpaired UTF-16 surrogate";
  const std::string odd = "an odd byte at the end of UTF-16 text";
  const struct {
    const char* what;
    // The literals are split after an escape such as \xD83D, as a hex escape would take a
    // following c or d for another digit.
    std::u16string units;
    std::string extra;  // bytes after the units
    std::string text;
    // One entry for each replacement. In D83D D83D DE00 only the first unit is unpaired; the
    // second must still join DE00 to make U+1F600.
    std::vector<std::string> problems;
  } rows[] = {
      {"a high surrogate before a letter", u"ab\xD83D" u"cd", "", "ab" + kR + "cd", {unpaired}},
      {"a low surrogate alone", u"ab\xDE00" u"cd", "", "ab" + kR + "cd", {unpaired}},
      {"a high surrogate at the end", u"ab\xD83D", "", "ab" + kR, {unpaired}},
      {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00", "", kR + "\xf0\x9f\x98\x80", {unpaired}},
      {"a high surrogate before a line end", u"a\xD83D\r\n", "", "a" + kR + "\r\n", {unpaired}},
      {"an odd length", u"abc", "d", "abc" + kR, {odd}},
      {"both at the end", u"ab\xD83D", "d", "ab" + kR + kR, {unpaired, odd}},
  };
  for (const auto& row : rows) {
    for (const bool little : {true, false}) {
      const std::string raw = (little ? "\xFF\xFE" : "\xFE\xFF") + testing::utf16_bytes(row.units, little) + row.extra;
      for (const std::size_t piece : kPieceSizes) {
        SCOPED_TRACE(std::string(row.what) + (little ? " LE" : " BE") + " in pieces of " + std::to_string(piece));
        const Decoded decoded = decode(raw, piece);
        EXPECT_EQ(decoded.text, row.text);
        EXPECT_EQ(decoded.problems, row.problems);
      }
    }
  }
}

TEST(TextDecoder, ReadsWhatIsNotValidUtf32AsAReplacementAndSaysWhat) {
  const std::string kR = "\xEF\xBF\xBD";
  const std::string no_character = "a UTF-32 value that is no character";
  const std::string cut = "a character cut off at the end of UTF-32 text";
  // Writes any 32-bit value, even a surrogate or 0x110000, which valid text for utf32_bytes()
  // could not hold.
  const auto unit = [](char32_t value, bool little) {
    std::string bytes;
    // For 0xFEFF, shifts of 0, 8, 16 and 24 give FF FE 00 00, and shifts of 24, 16, 8 and 0 give
    // 00 00 FE FF.
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (little ? 8 * k : 24 - 8 * k)) & 0xFF);
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<char32_t> values;
    // Below 4, so that no whole unit is formed; 3 such bytes give one replacement together, not
    // one each.
    std::size_t extra;  // bytes of a last unit cut off
    std::string text;
    std::vector<std::string> problems;
  } rows[] = {
      {"a surrogate", {U'a', 0xD83D, U'b'}, 0, "a" + kR + "b", {no_character}},
      {"a value beyond Unicode", {U'a', 0x110000, 0xFFFFFFFF, U'b'}, 0, "a" + kR + kR + "b", {no_character, no_character}},
      {"the last character", {U'a', 0x10FFFF}, 0, "a\xF4\x8F\xBF\xBF", {}},
      {"a unit cut off", {U'a'}, 3, "a" + kR, {cut}},
  };
  for (const auto& row : rows) {
    for (const bool little : {true, false}) {
      std::string raw = unit(0xFEFF, little);
      for (const char32_t value : row.values) raw += unit(value, little);
      raw += std::string(row.extra, '\x01');
      for (const std::size_t piece : kPieceSizes) {
        SCOPED_TRACE(std::string(row.what) + (little ? " LE" : " BE") + " in pieces of " + std::to_string(piece));
        const Decoded decoded = decode(raw, piece);
        EXPECT_EQ(decoded.text, row.text);
        EXPECT_EQ(decoded.problems, row.problems);
        EXPECT_EQ(decoded.encoding, little ? TextEncoding::kUtf32Le : TextEncoding::kUtf32Be);
      }
    }
  }
}

TEST(TextDecoder, FillsItsRoomAndGoesOn) {
  // More than the room holds, in ASCII blocks and in characters of three
  // bytes from two, with a surrogate pair at every offset of a block.
  std::u16string units;
  // A round is 18 UTF-16 units, or 36 bytes, and 15 + 3 + 4 = 22 bytes of UTF-8: 3000 rounds make
  // 66,000 bytes of text from 108,000.
  for (int i = 0; i < 3000; ++i) units += u"0123456789ABCDE\u65e5\U0001F600";
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += "0123456789ABCDE\xe6\x97\xa5\xf0\x9f\x98\x80";
  for (const bool little : {true, false}) {
    const std::string raw16 = (little ? "\xFF\xFE" : "\xFE\xFF") + testing::utf16_bytes(units, little);
    const std::string raw32 = testing::utf32_bytes("\uFEFF" + expected, little);
    for (const std::string& raw : {raw16, raw32}) {
      // Pieces of 7 end inside units of 2 and 4 bytes; raw.size() hands over everything at once,
      // so next() must stop at a full room and leave the rest of the piece.
      for (const std::size_t piece : {std::size_t{7}, std::size_t{64 * 1024}, raw.size()}) {
        const Decoded decoded = decode(raw, piece);
        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both long texts on a failure.
        EXPECT_TRUE(decoded.text == expected) << "in pieces of " << piece << " of " << raw.size();
        EXPECT_TRUE(decoded.problems.empty());
      }
    }
  }
}

TEST(EncodingOfStart, TellsMarksAndUtf16WithoutOne) {
  const struct {
    std::string start;
    // Without a mark, the places of the zero bytes tell: odd offsets for ASCII in UTF-16 LE, even
    // ones in BE. In ab\0cd\0ef\0gh they are at 2, 5 and 8, which fits neither.
    TextEncoding encoding;
  } rows[] = {
      {"--Begin \"x\"\r\n", TextEncoding::kEightBit},
      {"", TextEncoding::kEightBit},
      {"\xef\xbb\xbf--Begin", TextEncoding::kUtf8WithMark},
      {"\xff\xfe-\0-\0", TextEncoding::kUtf16Le},
      {"\xfe\xff\0-\0-", TextEncoding::kUtf16Be},
      {std::string("\xff\xfe\0\0-\0\0\0", 8), TextEncoding::kUtf32Le},
      {std::string("\0\0\xfe\xff\0\0\0-", 8), TextEncoding::kUtf32Be},
      {std::string("-\0-\0B\0e\0", 8), TextEncoding::kUtf16Le},
      {std::string("\0-\0-\0B\0e", 8), TextEncoding::kUtf16Be},
      {std::string("ab\0cd\0ef\0gh", 11), TextEncoding::kEightBit},
      {"\xe4\xf6\xfc text in 8 bits", TextEncoding::kEightBit},
      {std::string("--Begin \"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\"", 31), TextEncoding::kEightBit},
      // Only the first 64 bytes count.
      {std::string(64, 'x') + std::string(200, '\0'), TextEncoding::kEightBit},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(encoding_of_start(row.start), row.encoding) << ::testing::PrintToString(row.start);
  }
}

}  // namespace
}  // namespace hexnote

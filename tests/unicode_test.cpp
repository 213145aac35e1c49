/*
 * Pins the conversions between UTF-8, UTF-16 and Windows-1252 to literal bytes and units. The
 * check is_utf8 is strict and refuses an encoded surrogate, while the converters write and read
 * one, so that a name with a lone half survives the trip through UTF-8. Utf16Units, fed unit by
 * unit, is held to the same results as utf8_of_utf16 on the whole text, so a change to one must
 * keep the other in step.
 */
#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hexnote {
namespace {

TEST(Utf8, TellsWellFormedTextFromTheRest) {
  // The empty text counts as well formed, and so do the largest code point, U+10FFFF, and a
  // byte-order mark.
  for (const char* good : {"", "plain", "r\xc3\xa9sum\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80",
                           "\xf4\x8f\xbf\xbf", "\xef\xbb\xbf"}) {
    EXPECT_TRUE(is_utf8(good)) << good;
  }
  // Following the lead and continuation pattern is not enough: E0 80 AF would decode to 2F, which
  // must take one byte, and F4 90 80 80 to 110000, just past the end.
  const struct {
    const char* text;
    const char* what;
  } bad[] = {
      {"r\xe9sum\xe9", "code page 1252"},
      {"\x95\x5c.bin", "code page 932"},
      {"\x80", "a stray continuation byte"},
      {"\xe6\x97", "a cut-off sequence"},
      {"\xc0\xaf", "an overlong slash"},
      {"\xe0\x80\xaf", "an overlong slash in three bytes"},
      {"\xed\xa0\x80", "a surrogate"},
      {"\xf4\x90\x80\x80", "a value above U+10FFFF"},
      {"\xf8\x88\x80\x80\x80", "a five-byte form"},
  };
  for (const auto& row : bad) EXPECT_FALSE(is_utf8(row.text)) << row.what;
}

TEST(Utf8, EachLengthUpToItsLargestCharacter) {
  const struct {
    char32_t code_point;
    // A view, since the row for U+0000 expects one zero byte, which a C string would take for its
    // end.
    std::string_view utf8;
  } rows[] = {
      {0x00, std::string_view("\0", 1)}, {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},                {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},           {0xD800, "\xed\xa0\x80"},  // a surrogate keeps its own form
      {0xFFFF, "\xef\xbf\xbf"},          {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& row : rows) {
    char out[4];
    // put_utf8 returns the end of what it wrote, so the length comes from the pointers and no
    // terminator is needed.
    const std::string_view written(out, static_cast<std::size_t>(put_utf8(row.code_point, out) - out));
    EXPECT_EQ(written, row.utf8) << static_cast<unsigned long>(row.code_point);
  }
  // D83D gives 3D and DE00 gives 200 as their ten bits: 3D << 10 is F400, plus 200 and 10000 makes
  // 1F600.
  EXPECT_EQ(code_point_of_pair(0xD83D, 0xDE00), char32_t{0x1F600});
  EXPECT_EQ(code_point_of_pair(0xDBFF, 0xDFFF), char32_t{0x10FFFF});
}

TEST(Utf16, EveryNameConvertsBackToItself) {
  const std::u16string names[] = {
      u"",
      u"report.pdf",
      u"r\u00e9sum\u00e9 \u0141\u00f3d\u017a \u0391\u03b8\u03ae\u03bd\u03b1 \u041f\u0440\u0438\u0432\u0435\u0442",
      u"\u65e5\u672c \uff52\uff45\uff50\uff4f\uff52\uff54",
      u"\U0001F600.bin",
      std::u16string{u'a', char16_t(0xD800), u'b'},  // lone high surrogate
      std::u16string{char16_t(0xDC00), u'x'},       // lone low surrogate
      std::u16string{char16_t(0xDBFF)},             // high surrogate at the end
  };
  for (const std::u16string& name : names) {
    EXPECT_EQ(utf16_of_utf8(utf8_of_utf16(name)), name);
  }
  EXPECT_EQ(utf8_of_utf16(u"\u00e9\u65e5\U0001F600"), "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80");
  EXPECT_EQ(utf8_of_utf16(std::u16string{char16_t(0xD800)}), "\xed\xa0\x80");
}

TEST(Utf16, BytesThatStartNoCharacterBecomeReplacementCharacters) {
  EXPECT_EQ(utf16_of_utf8("r\xe9s"), u"r\ufffds");
  // Each byte is replaced by itself: E6 announces three bytes, only two are there, and two marks
  // come out.
  EXPECT_EQ(utf16_of_utf8("\xe6\x97"), u"\ufffd\ufffd");
  EXPECT_EQ(utf16_of_utf8("\xc0\xaf"), u"\ufffd\ufffd");
}

TEST(Utf16, UnitsThatComeOneAtATimeJoinTheirPairs) {
  // U+1F600 is D83D DE00; a pair split by anything else is two lone halves.
  const struct {
    std::u16string units;
    std::string expected;
  } cases[] = {
      {u"a\u00e9\u20ac", "a\xC3\xA9\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"x\xD83D\xDE00\xD83D\xDE00y", "x\xF0\x9F\x98\x80\xF0\x9F\x98\x80y"},
      {u"\xD83Dz", "\xED\xA0\xBDz"},
      {u"\xDE00", "\xED\xB8\x80"},
      {u"\xD83D\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
      {u"\xD83D", "\xED\xA0\xBD"},
  };
  for (const auto& c : cases) {
    Utf16Units units;
    std::string out;
    for (const char16_t unit : c.units) units.take(unit, out);
    // Only the end of the text shows that a last high surrogate, as in the row with D83D alone,
    // has no partner.
    units.finish(out);
    EXPECT_EQ(out, c.expected);
    // As a whole text converts.
    EXPECT_EQ(out, utf8_of_utf16(c.units));
  }
}

// From A0 up a byte's value is its code point, as E9 is U+00E9; 80 to 9F need a table, as 80 is
// U+20AC.
TEST(Windows1252, ReadsEachByteAsWindowsDoes) {
  const struct {
    std::string bytes;
    const char* text;
  } rows[] = {
      {"r\xe9sum\xe9.bin", "r\u00e9sum\u00e9.bin"},
      {"ASCII stays", "ASCII stays"},
      {"\x80\x8a\x9f", "\u20ac\u0160\u0178"},   // the letters and signs of 80 to 9F
      {"\x85\x93\x94\x99", "\u2026\u201c\u201d\u2122"},
      {"\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d"},  // unassigned: C1 controls
      {"\xa0\xbf\xc4\xff", "\u00a0\u00bf\u00c4\u00ff"},
  };
  for (const auto& row : rows) EXPECT_EQ(utf8_of_windows_1252(row.bytes), row.text) << row.text;
}

}  // namespace
}  // namespace hexnote

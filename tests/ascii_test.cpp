// ASCII case and blanks: only A to Z fold, whatever else a byte may spell.
#include "base/ascii.h"

#include <gtest/gtest.h>

namespace hexnote {
namespace {

TEST(Ascii, OnlyTheTwentySixLettersHaveACase) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const bool capital = c >= 'A' && c <= 'Z';
    const bool small = c >= 'a' && c <= 'z';
    EXPECT_EQ(ascii_lower(c), capital ? static_cast<char>(c + 32) : c) << i;
    EXPECT_EQ(ascii_upper(c), small ? static_cast<char>(c - 32) : c) << i;
  }
}

TEST(Ascii, EqualsIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } rows[] = {
      {"", "", true},
      {"CON", "con", true},
      {"Report.PDF", "rEPORT.pdf", true},
      {"CONOUT$", "conout$", true},
      {"con", "co", false},
      {"@", "`", false},  // one apart from A and a as "A" and "a" are, but no letters
      {"[", "{", false},
      {"\xc3\x89", "\xc3\xa9", false},  // É and é: beyond ASCII nothing folds
      {"a b", "a\tb", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(equals_ignoring_ascii_case(row.a, row.b), row.equal) << row.a << " / " << row.b;
    EXPECT_EQ(equals_ignoring_ascii_case(row.b, row.a), row.equal) << row.b << " / " << row.a;
  }
}

TEST(Ascii, BlanksAreSpaceAndTabOnly) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    EXPECT_EQ(is_blank(c), c == ' ' || c == '\t') << i;
  }
}

}  // namespace
}  // namespace hexnote

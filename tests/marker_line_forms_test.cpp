// The forms of marker lines that text changed on its way takes, read back
// as meant, and the quoting taken off a quoted dump's lines.
#include <gtest/gtest.h>

#include <string>

#include "dump/marker_line_forms.h"

namespace hexnote {
namespace {

// One long dash stands for two hyphens, as do two minus signs or a hyphen with a long dash. A
// single hyphen, three hyphens, or a blank between the dashes and the word make no marker. Blanks
// in front are limited: 16 spaces pass and 17 do not.
TEST(MarkerLineForms, ReadsEveryFormAsMeantAndNothingElse) {
  const struct {
    std::string line;
    bool marker;
    // Only the outer quotation marks become plain ones; a second pair inside them stays in the
    // name. No-break spaces just inside angle marks go, while ordinary blanks there stay.
    std::string meant;
    // Spaces, tabs and ">" before the dashes are kept as they stand, but no-break spaces,
    // zero-width spaces and byte-order marks are left out.
    std::string quoting;
  } rows[] = {
      {"--Begin \"ab.bin\"", true, "--Begin \"ab.bin\"", ""},
      {"--End \"ab.bin\"", true, "--End \"ab.bin\"", ""},
      {"--Size 123", true, "--Size 123", ""},
      {"\u2014Begin \u201Cab.bin\u201D", true, "--Begin \"ab.bin\"", ""},
      {"\u2013End \u201Eab.bin\u201C", true, "--End \"ab.bin\"", ""},
      {"\u2015Begin \u00ABab.bin\u00BB", true, "--Begin \"ab.bin\"", ""},
      {"\u2212\u2212Begin \u2033ab.bin\u2036", true, "--Begin \"ab.bin\"", ""},
      {"-\u2014Begin \"x\"", true, "--Begin \"x\"", ""},
      {"\u2014SHA256\u2002ae4b", true, "--SHA256 ae4b", ""},
      {"--Begin\u00A0\"x\"", true, "--Begin \"x\"", ""},
      {"--Begin \u00AB\u00A0x\u202F\u00BB", true, "--Begin \"x\"", ""},
      {"--Begin \xAB\xA0x\xA0\xBB", true, "--Begin \"x\"", ""},
      {"--Begin \u00AB x \u00BB", true, "--Begin \" x \"", ""},
      {"--Begin \"\u00A0x\u00A0\"", true, "--Begin \"\u00A0x\u00A0\"", ""},
      {"--Begin\u202F\uFF02x\uFF02", true, "--Begin \"x\"", ""},
      {"\x97" "Begin\xA0\x93x\x94", true, "--Begin \"x\"", ""},
      // A byte that ends a UTF-8 character is that character: U+2014 ends
      // in 0x94, as the code pages' closing quotation mark is.
      {"--Begin \"x\u2014", true, "--Begin \"x\u2014", ""},
      {"--Begin \"\u201Cx\u201D\"", true, "--Begin \"\u201Cx\u201D\"", ""},
      {"--Begin \u201C\u201Cx\u201D\u201D", true, "--Begin \"\u201Cx\u201D\"", ""},
      {"--Begin \u201Cx\u201D\u00A0 ", true, "--Begin \"x\"  ", ""},
      {"--Begin \u201Cx \u00A0y\u201D", true, "--Begin \"x \u00A0y\"", ""},
      {"--Begin  \u201Cx\u201D", true, "--Begin  \u201Cx\"", ""},
      {"--Begin\"x\"", true, "--Begin\"x\"", ""},
      {"\xEF\xBB\xBF\u200B\u00A0--Begin \"x\"", true, "--Begin \"x\"", ""},
      {"> --Begin \"x\"", true, "--Begin \"x\"", "> "},
      {">> > --End \"x\"", true, "--End \"x\"", ">> > "},
      {"\t  --Begin \"x\"", true, "--Begin \"x\"", "\t  "},
      {"\uFEFF> \u200B\u2014Begin \"x\"", true, "--Begin \"x\"", "> "},
      {std::string(16, ' ') + "--Begin \"x\"", true, "--Begin \"x\"", std::string(16, ' ')},
      {std::string(17, ' ') + "--Begin \"x\"", false, "", ""},
      {std::string(24, '\xA0') + "--Begin \"x\"", true, "--Begin \"x\"", ""},
      {std::string(25, '\xA0') + "--Begin \"x\"", false, "", ""},
      {"-Begin \"x\"", false, "", ""},
      {"---Begin \"x\"", false, "", ""},
      {"\u2014 Begin \"x\"", false, "", ""},
      {"-- ", false, "", ""},
      {"--", false, "", ""},
      {"", false, "", ""},
      {"00112233", false, "", ""},
      {"Hello \u2014 there", false, "", ""},
  };
  for (const auto& row : rows) {
    std::string meant;
    std::string_view quoting;
    EXPECT_EQ(read_marker_line(row.line, meant, quoting), row.marker) << row.line;
    // For a refused line the two outputs are not compared, so the last two columns of such rows
    // mean nothing.
    if (!row.marker) continue;
    EXPECT_EQ(meant, row.meant) << row.line;
    EXPECT_EQ(quoting, row.quoting) << row.line;
    // The first 20 bytes must be enough not to rule a marker out. In the row with 24 bytes 0xA0 in
    // front they hold no dash yet, and the answer must still be yes.
    EXPECT_TRUE(may_be_marker_line(row.line.substr(0, 20))) << row.line;
  }
}

// Quoting comes off only if the line starts with all of it, so ">0011" keeps its ">" when the
// quoting is "> ". A line that lacks just the quoting's last blank, such as ">", gives an empty
// rest.
TEST(MarkerLineForms, TakesQuotingOffTheLinesOfAQuotedDump) {
  const struct {
    std::string line;
    std::string quoting;
    std::string rest;
  } rows[] = {
      {"> 0011", "> ", "0011"},
      {">", "> ", ""},
      {"", "> ", ""},
      {"> > 0011", "> > ", "0011"},
      {"> >", "> > ", ""},
      {"0011", "> ", "0011"},
      {">0011", "> ", ">0011"},
      {"  0011", "    ", "  0011"},
      {"    0011", "    ", "0011"},
  };
  for (const auto& row : rows) EXPECT_EQ(without_quoting(row.line, row.quoting), row.rest) << row.line;
  EXPECT_FALSE(may_be_marker_line("0011"));
  EXPECT_FALSE(may_be_marker_line("> 0011"));
  // Quoting with nothing after it may still go on to a marker, so it cannot be ruled out.
  EXPECT_TRUE(may_be_marker_line("> > "));
}

}  // namespace
}  // namespace hexnote

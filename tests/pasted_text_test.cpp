// Where a text pasted into the terminal ends, how long a pause ends it, and
// the bracketed paste marks it loses, whatever pieces the terminal gives it
// in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/pasted_text.h"

namespace hexnote {
namespace {

struct Outcome {
  std::string text;
  bool ended;
  int pause_ms;
};

Outcome take_in_pieces(const std::string& input, std::size_t piece) {
  PastedText pasted;
  Outcome outcome;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    pasted.take(std::string_view(input).substr(at, piece), outcome.text);
  }
  outcome.ended = pasted.ended();
  outcome.pause_ms = outcome.ended ? 0 : pasted.pause_ending_ms();
  return outcome;
}

// `text` with each CR made the LF the pasted text has.
std::string lf(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

TEST(PastedText, EndsAfterTheEndLineAndItsFacts) {
  const std::string dump = "--Begin \"a\"\r\n00FF\r\n--End \"a\"\r\n--Size 1\r\n--SHA256 ab\r\n";
  const std::string read = "--Begin \"a\"\n00FF\n--End \"a\"\n--Size 1\n--SHA256 ab\n";
  std::string as_cr = dump;
  std::erase(as_cr, '\n');
  std::string as_cr_cr = dump;
  std::replace(as_cr_cr.begin(), as_cr_cr.end(), '\n', '\r');
  const std::string part = "--Begin \"a.bin.002\"\r00\r--End \"a.bin.002\"\r--Size 1\r--SHA256 ab\r";
  constexpr int kNone = -1;
  constexpr int kComplete = kPauseAfterCompleteFactsMs;
  constexpr int kFactless = kPauseAfterFactlessEndMs;
  constexpr int kInside = kPauseInsideFactsMs;
  struct Case {
    std::string input;
    std::string text;
    bool ended;
    int pause_ms;  // that ends it from there; 0 once ended
  };
  const Case cases[] = {
      // The facts complete: only a dump that follows at once goes on; CR
      // LF, CR and CR CR all end lines once.
      {dump, read, false, kComplete},
      {as_cr, read, false, kComplete},
      {as_cr_cr, read, false, kComplete},
      {"--Begin \"a\"\r00\r--End \"a\"\r--SHA256 ab\r--Size 1\r", lf("--Begin \"a\"\r00\r--End \"a\"\r--SHA256 ab\r--Size 1\r"), false, kComplete},
      {as_cr + "--Later 1\r", read + "--Later 1\n", false, kComplete},
      // No fact line known: a dump written before facts, which a shorter
      // pause ends.
      {"--Begin \"a\"\n00FF\n--End \"a\"\n", "--Begin \"a\"\n00FF\n--End \"a\"\n", false, kFactless},
      {"--Begin \"a\"\r00\r--End \"a\"\r--Later 1\r", lf("--Begin \"a\"\r00\r--End \"a\"\r--Later 1\r"), false, kFactless},
      // Inside a fact line, or with facts still missing, a long pause.
      {as_cr + "--Wh", read + "--Wh", false, kInside},
      {"--Begin \"a\"\r00\r--End \"a\"\r--Size 1\r", lf("--Begin \"a\"\r00\r--End \"a\"\r--Size 1\r"), false, kInside},
      {"--Begin \"a\"\r00\r--End \"a\"\r--Size 1\r--SHA256 a", lf("--Begin \"a\"\r00\r--End \"a\"\r--Size 1\r--SHA256 a"), false, kInside},
      // A part has two more: its name says so, or one of them.
      {part, lf(part), false, kInside},
      {part + "--Part 2/3 at 1 of 3\r", lf(part + "--Part 2/3 at 1 of 3\r"), false, kInside},
      {part + "--Part 2/3 at 1 of 3\r--Whole cd\r", lf(part + "--Part 2/3 at 1 of 3\r--Whole cd\r"), false, kComplete},
      {"--Begin \xE2\x80\x9C" "a.bin.1000\xE2\x80\x9D \r00\r--End \"a.bin.1000\"\r--Size 1\r--SHA256 ab\r",
       lf("--Begin \xE2\x80\x9C" "a.bin.1000\xE2\x80\x9D \r00\r--End \"a.bin.1000\"\r--Size 1\r--SHA256 ab\r"), false,
       kInside},
      {as_cr + "--Whole cd\r", read + "--Whole cd\n", false, kInside},
      {"--Begin \"a.02\"\r00\r--End \"a.02\"\r--Size 1\r--SHA256 ab\r",
       lf("--Begin \"a.02\"\r00\r--End \"a.02\"\r--Size 1\r--SHA256 ab\r"), false, kComplete},
      // Before the End line no pause ends it.
      {"--Begin \"a\"\r00FF\r", "--Begin \"a\"\n00FF\n", false, kNone},
      // A line like a fact before the End line changes nothing.
      {"--Size 3\r--Begin \"a\"\r", "--Size 3\n--Begin \"a\"\n", false, kNone},
      // The first line after the facts that is none ends it, and is not the
      // text's.
      {as_cr + "ls -l\r", read, true, 0},
      {as_cr + "-x", read, true, 0},
      {as_cr + "  x", read, true, 0},
      {as_cr + "-", read, false, kInside},
      // An End line in another case or indented, as text changed on its way
      // has it.
      {"--begin \"a\"\r00\r  --END \"a\"\r", "--begin \"a\"\n00\n  --END \"a\"\n", false, kFactless},
      {"--Begin \"a\"\r00\r--End\r", "--Begin \"a\"\n00\n--End\n", false, kFactless},
      // A second dump after the facts of the first: read on, its facts its
      // own.
      {as_cr + "--Begin \"b\"\r01\r", read + "--Begin \"b\"\n01\n", false, kNone},
      {as_cr + "--Begin \"b\"\r01\r--End \"b\"\r", read + "--Begin \"b\"\n01\n--End \"b\"\n", false, kFactless},
      {part + "--Part 2/3 at 1 of 3\r--Whole cd\r" + as_cr, lf(part + "--Part 2/3 at 1 of 3\r--Whole cd\r") + read,
       false, kComplete},
      // Ctrl+D ends it anywhere.
      {"--Begin \"a\"\r00\x04" "FF\r", "--Begin \"a\"\n00", true, 0},
      // The bracketed paste marks go; another escape stays.
      {"\x1b[200~" + as_cr + "\x1b[201~", read, false, kComplete},
      {"\x1b[200~--Begin \x1b[2J\r", "--Begin \x1b[2J\n", false, kNone},
      {"\x1b[20", "", false, kNone},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
      const Outcome outcome = take_in_pieces(c.input, piece);
      EXPECT_EQ(outcome.text, c.text) << c.input << " in pieces of " << piece;
      EXPECT_EQ(outcome.ended, c.ended) << c.input << " in pieces of " << piece;
      EXPECT_EQ(outcome.pause_ms, c.pause_ms) << c.input << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace hexnote

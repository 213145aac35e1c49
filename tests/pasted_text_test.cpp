// Where a text pasted into the terminal ends, and the bracketed paste
// marks it loses, whatever pieces the terminal gives it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/pasted_text.h"

namespace hexnote {
namespace {

struct Outcome {
  std::string text;
  bool ended;
  bool may_end;
};

Outcome take_in_pieces(const std::string& input, std::size_t piece) {
  PastedText pasted;
  Outcome outcome;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    pasted.take(std::string_view(input).substr(at, piece), outcome.text);
  }
  outcome.ended = pasted.ended();
  outcome.may_end = pasted.may_end();
  return outcome;
}

TEST(PastedText, EndsAfterTheEndLineAndItsFacts) {
  const std::string dump = "--Begin \"a\"\r\n00FF\r\n--End \"a\"\r\n--Size 1\r\n--SHA256 ab\r\n";
  const std::string read = "--Begin \"a\"\n00FF\n--End \"a\"\n--Size 1\n--SHA256 ab\n";
  std::string as_cr = dump;
  std::erase(as_cr, '\n');
  std::string as_cr_cr = dump;
  std::replace(as_cr_cr.begin(), as_cr_cr.end(), '\n', '\r');
  struct Case {
    std::string input;
    std::string text;
    bool ended;
    bool may_end;
  };
  const Case cases[] = {
      // The facts so far: a pause may end it, or more facts may come; CR LF,
      // CR and CR CR all end lines once.
      {dump, read, false, true},
      {as_cr, read, false, true},
      {as_cr_cr, read, false, true},
      {"--Begin \"a\"\n00FF\n--End \"a\"\n", "--Begin \"a\"\n00FF\n--End \"a\"\n", false, true},
      // Inside a fact line or before the End line no pause ends it.
      {as_cr + "--Wh", read + "--Wh", false, false},
      {"--Begin \"a\"\r00FF\r", "--Begin \"a\"\n00FF\n", false, false},
      // A line like a fact before the End line changes nothing.
      {"--Size 3\r--Begin \"a\"\r", "--Size 3\n--Begin \"a\"\n", false, false},
      // The first line after the facts that is none ends it, and is not the
      // text's.
      {as_cr + "ls -l\r", read, true, false},
      {as_cr + "-x", read, true, false},
      {as_cr + "  x", read, true, false},
      {as_cr + "-", read, false, false},
      // An End line in another case or indented, as text changed on its way
      // has it.
      {"--begin \"a\"\r00\r  --END \"a\"\r", "--begin \"a\"\n00\n  --END \"a\"\n", false, true},
      {"--Begin \"a\"\r00\r--End\r", "--Begin \"a\"\n00\n--End\n", false, true},
      // A second dump after the facts of the first: read on.
      {as_cr + "--Begin \"b\"\r01\r", read + "--Begin \"b\"\n01\n", false, false},
      // Ctrl+D ends it anywhere.
      {"--Begin \"a\"\r00\x04" "FF\r", "--Begin \"a\"\n00", true, false},
      // The bracketed paste marks go; another escape stays.
      {"\x1b[200~" + as_cr + "\x1b[201~", read, false, true},
      {"\x1b[200~--Begin \x1b[2J\r", "--Begin \x1b[2J\n", false, false},
      {"\x1b[20", "", false, false},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
      const Outcome outcome = take_in_pieces(c.input, piece);
      EXPECT_EQ(outcome.text, c.text) << c.input << " in pieces of " << piece;
      EXPECT_EQ(outcome.ended, c.ended) << c.input << " in pieces of " << piece;
      EXPECT_EQ(outcome.may_end, c.may_end) << c.input << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace hexnote

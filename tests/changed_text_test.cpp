// Get mode on a dump that mail, chat, keyboards, terminals and editors
// changed on its way: it is read as its writer meant it.
#include <filesystem>

#include "end_to_end.h"
#include "utf32_bytes.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

using ChangedText = EndToEnd;

// `text` with every `from` replaced by `to`.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  // `from` must not be empty, or the search would never move on.
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    // Goes on after the match in the source, so text put in is not searched again; of "---" with
    // "--" replaced, the last hyphen stays.
    start = at + from.size();
  }
  return result.append(text.substr(start));
}

// `text` with `quoting` before every line.
std::string quoted(std::string_view text, std::string_view quoting) {
  // `text` must end in CR LF. That last line end is taken off first and put back after, so no
  // quoting follows it: "a\r\nb\r\n" with "> " becomes "> a\r\n> b\r\n".
  return std::string(quoting) + replaced(text.substr(0, text.size() - 2), "\r\n", "\r\n" + std::string(quoting)) + "\r\n";
}

// Typographic marks, line ends, encodings and stray invisible characters are undone silently.
// Quoting and indenting are silent only when the dump has its facts; otherwise the file is still
// rebuilt, with a warning that names the quoting found. Quoting with "> " and then ">" puts ">> "
// before each line, and the warning shows it so.
TEST_F(ChangedText, IsReadAsMeant) {
  const std::string bytes = random_bytes(40, 22);
  const std::string dump = expected_dump("ab.bin", bytes);
  // Quoting is damage the facts prove harmless; without them, a warning.
  const std::string unverified = expected_dump_without_facts("ab.bin", bytes);
  // The start of each marker line, used to put characters directly before it.
  const std::string begin = "--Begin \"ab.bin\"";
  const std::string end = "--End \"ab.bin\"";
  const struct {
    const char* what;
    std::string text;
    const char* warning;  // the warning line; none when the run is silent
  } cases[] = {
      {"curly quotation marks", replaced(dump, "\"ab.bin\"", "\u201Cab.bin\u201D"), nullptr},
      {"em dashes", replaced(dump, "--", "\u2014"), nullptr},
      {"en dashes, low quotation marks and a no-break space",
       replaced(replaced(dump, "--", "\u2013"), " \"ab.bin\"", "\u00A0\u201Eab.bin\u201C"), nullptr},
      {"CR alone ends lines", replaced(dump, "\r\n", "\r"), nullptr},
      {"CR alone after mail text", "Hi,\rhere it is:\r\r" + replaced(dump, "\r\n", "\r"), nullptr},
      {"UTF-32 LE, as gedit saves it", utf32_bytes("\uFEFF" + dump, true), nullptr},
      {"UTF-32 BE with typographic forms", utf32_bytes("\uFEFF" + replaced(dump, "--", "\u2014"), false), nullptr},
      {"a byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + dump, nullptr},
      {"a zero-width space and a no-break space before the markers",
       replaced(replaced(dump, begin, "\u200B" + begin), end, "\u00A0" + end), nullptr},
      {"quoted with its facts", "On Friday you wrote:\r\n" + quoted(dump, "> "), nullptr},
      {"quoted with \"> \"", "On Friday you wrote:\r\n" + quoted(unverified, "> "),
       "hexnote: ab.bin: rebuilt, but the text was damaged (quoted with \"> \" before every line); compare the file "
       "with its source"},
      {"quoted twice", quoted(quoted(unverified, "> "), ">"),
       "hexnote: ab.bin: rebuilt, but the text was damaged (quoted with \">> \" before every line); compare the file "
       "with its source"},
      {"indented", quoted(unverified, "    "),
       "hexnote: ab.bin: rebuilt, but the text was damaged (indented by 4 blanks); compare the file with its source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    paste(c.text);
    const Outcome outcome = run({});
    if (c.warning == nullptr) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
    } else {
      expect_warning(outcome, c.warning);
    }
    // The rebuilt file must be the only one listed, so anything else left behind fails the case.
    EXPECT_EQ(listing(), std::set<std::string>{"ab.bin"});
    EXPECT_EQ(read("ab.bin"), bytes);
    // Each case starts without the file; otherwise one from the case before could pass for this
    // one's result.
    fs::remove(work_ / "ab.bin");
  }
}

TEST_F(ChangedText, FailsAsTheTextAsMeantDoes) {
  // The failure is the usual one for a text without a dump, with the encoding it was read as
  // added.
  paste(utf32_bytes("\uFEFFno dump here\r\n", false));
  expect_failure(run({}), "jgethexdump.txt: no --Begin line found; the text was read as UTF-32 BE");
  EXPECT_TRUE(listing().empty());

  // Facts behind em dashes are facts: they still catch a changed digit.
  const std::string dump = expected_dump("ab.bin", std::string(16, '\x11'));
  // The digit is changed first, then the dashes. Sixteen bytes of 0x11 are 32 digits 1; making the
  // first a 2 turns the first byte into 0x21. The line keeps its length and valid digits, so only
  // the facts can show the change.
  paste(replaced(replaced(dump, std::string(32, '1'), "2" + std::string(31, '1')), "--", "\u2014"));
  expect_failure(run({}), "ab.bin: the text changed on its way");
  // A mismatch leaves no file, unlike the damage above that ends in a warning.
  EXPECT_TRUE(listing().empty());
}

}  // namespace
}  // namespace hexnote::testing

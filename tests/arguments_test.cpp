/*
 * Checks three steps from a command line to the program's arguments: joining arguments into one
 * text, splitting a raw Windows command line into words, and replacing wildcards by file names.
 * The splitter marks each word that has a wildcard outside quotation marks, and the expander acts
 * on that mark, so the two tables share the CommandWord form. File lookup is passed in as a
 * function, which lets the wildcard cases run without touching a disk.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace hexnote {
namespace {

// Puts a program name in front, as argv has one; the expected texts show that argument_text leaves
// it out.
std::string text_of(std::vector<const char*> args) {
  args.insert(args.begin(), "hexnote");
  return argument_text(static_cast<int>(args.size()), args.data());
}

// Empty arguments still count: two of them give the one blank between them, and blanks inside an
// argument are kept.
TEST(ArgumentText, JoinsArgumentsWithSingleBlanks) {
  EXPECT_EQ(text_of({}), "");
  EXPECT_EQ(text_of({""}), "");
  EXPECT_EQ(text_of({"", ""}), " ");
  EXPECT_EQ(text_of({"a.bin"}), "a.bin");
  EXPECT_EQ(text_of({"C:\\a\\x.bin", "C:\\b\\y.bin"}), "C:\\a\\x.bin C:\\b\\y.bin");
  EXPECT_EQ(text_of({" lead", "trail "}), " lead trail ");
}

// Backslashes are special only before a quotation mark: \" gives a plain mark, and \\" gives one
// backslash and then opens or closes quoting, so "C:\docs\\" reads as C:\docs\. A doubled mark
// inside quotes gives one mark, and the program's name is dropped.
TEST(CommandLine, IsSplitAsTheWindowsRuntimeSplitsIt) {
  const struct {
    const char* line;
    std::vector<CommandWord> words;
  } rows[] = {
      {"hexnote", {}},
      {"hexnote   ", {}},
      {"hexnote a.bin", {{"a.bin", false}}},
      {"hexnote  a.bin\t b.bin ", {{"a.bin", false}, {"b.bin", false}}},
      {"\"C:\\Program Files\\hexnote.exe\" x", {{"x", false}}},
      {"C:\\tools\\hexnote.exe \"\"", {{"", false}}},
      {"hexnote \"my file.bin\"", {{"my file.bin", false}}},
      {"hexnote my\" \"file.bin", {{"my file.bin", false}}},
      {"hexnote C:\\docs\\x.bin", {{"C:\\docs\\x.bin", false}}},
      {"hexnote \"C:\\docs\\\\\"", {{"C:\\docs\\", false}}},
      {"hexnote a\\\"b", {{"a\"b", false}}},
      {"hexnote a\\\\\"b c\"", {{"a\\b c", false}}},
      {"hexnote \"a\"\"b\"", {{"a\"b", false}}},
      {"hexnote \"unclosed name", {{"unclosed name", false}}},
      // A wildcard counts outside quotation marks only.
      {"hexnote *.pdf", {{"*.pdf", true}}},
      {"hexnote a?.bin \"b?.bin\"", {{"a?.bin", true}, {"b?.bin", false}}},
      {"hexnote \"my docs\"\\*.txt", {{"my docs\\*.txt", true}}},
      {"hexnote \"\xd0\x9f\xd1\x80\xd0\xb8\" \xe6\x97\xa5*", {{"\xd0\x9f\xd1\x80\xd0\xb8", false}, {"\xe6\x97\xa5*", true}}},
  };
  for (const auto& row : rows) EXPECT_EQ(split_command_line(row.line), row.words) << row.line;
}

// An option-like -? or /? stays as typed when it stands alone or after --paste, though the folder
// has two matches for -?. Followed by x it is looked up, and fails. A matched name must also stand
// by itself: "my b*" fails, but b* after "--part-size 1K" is accepted.
TEST(Wildcards, ExpandToOneFileOrFail) {
  // A folder holding a, b and "a b", and docs\\x.pdf.
  const std::map<std::string, std::vector<std::string>> folder = {
      {"?", {"a", "b"}}, {"a*", {"a", "a b"}}, {"b*", {"b"}}, {"docs\\*.pdf", {"docs\\x.pdf"}},
      {"-?", {"-x", "-y"}}};
  // A pattern missing from the map gives an empty list, which stands for no match.
  const auto matches_of = [&](const std::string& pattern) {
    const auto found = folder.find(pattern);
    return found == folder.end() ? std::vector<std::string>() : found->second;
  };
  const struct {
    std::vector<CommandWord> words;
    std::vector<std::string> arguments;  // empty when `failure` is expected
    std::string failure;
  } rows[] = {
      {{{"a b", false}}, {"a b"}, ""},
      {{{"a", false}, {"b", false}}, {"a", "b"}, ""},
      {{{"b*", true}}, {"b"}, ""},
      {{{"docs\\*.pdf", true}}, {"docs\\x.pdf"}, ""},
      {{{"-?", true}}, {"-?"}, ""},
      {{{"/?", true}}, {"/?"}, ""},
      {{{"--paste", false}, {"-?", true}}, {"--paste", "-?"}, ""},
      {{{"-c", false}, {"b*", true}}, {"-c", "b"}, ""},
      {{{"--part-size", false}, {"1K", false}, {"b*", true}, {"-o", false}}, {"--part-size", "1K", "b", "-o"}, ""},
      {{{"-c", false}, {"my", false}, {"b*", true}}, {},
       "-c my b*: the wildcard b* matches b, which is not joined with other arguments into one name; put the whole "
       "name in quotation marks"},
      {{{"?", true}}, {}, "?: the wildcard matches 2 files; name one of them"},
      {{{"a*", true}}, {}, "a*: the wildcard matches 2 files; name one of them"},
      {{{"c*", true}}, {}, "c*: No such file or directory (no file matches the wildcard)"},
      {{{"my", false}, {"b*", true}}, {},
       "my b*: the wildcard b* matches b, which is not joined with other arguments into one name; put the whole "
       "name in quotation marks"},
      {{{"-?", true}, {"x", false}}, {}, "-?: the wildcard matches 2 files; name one of them"},
  };
  for (const auto& row : rows) {
    // Starts with a stale entry, so a success that appends instead of replacing shows up.
    std::vector<std::string> arguments{"left over"};
    const Status status = expand_wildcards(row.words, matches_of, arguments);
    // Success becomes the empty text, so one comparison covers both the expected failures and the
    // unexpected ones.
    const std::string outcome = status.ok() ? "" : status.what() + ": " + status.reason();
    EXPECT_EQ(outcome, row.failure) << row.words[0].text;
    if (status.ok()) {
      EXPECT_EQ(arguments, row.arguments) << row.words[0].text;
    }
  }
}

}  // namespace
}  // namespace hexnote

// Help and version as a user asks for them, names that only look like such
// a request, and the hint that several arguments became one name.
#include <cstring>
#include <filesystem>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

// The Windows console ends lines in CR LF.
std::string without_cr(std::string text) {
  // Every CR goes, wherever it stands, and text without one comes back unchanged, so the
  // comparisons need no branch for the platform.
  std::erase(text, '\r');
  return text;
}

// Adds nothing to the fixture; the name only groups the tests that follow.
class Usage : public EndToEnd {};

TEST_F(Usage, HelpWordsPrintTheUsageAndTouchNothing) {
  std::vector<std::string> words = {"--help", "-h", "-?"};
  if (on_windows()) words.push_back("/?");
  // Kept outside the loop, so that the first word's usage is the measure for the later ones.
  std::string first_usage;
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const Outcome outcome = run({word});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string usage = without_cr(outcome.out);
    EXPECT_TRUE(usage.starts_with("Usage: hexnote FILE")) << usage;
    // Only some phrases are looked for, so the rest of the wording may change without breaking the
    // test.
    for (const char* phrase : {"put mode", "get mode", "jputhexdump.txt", "jgethexdump.txt",
                               "Exit status: 0 success; 1 failure", "2 done, with a warning"}) {
      EXPECT_NE(usage.find(phrase), std::string::npos) << phrase;
    }
    // The last line says where to read more: a document that is there, for
    // this build not installed its manual page in the build folder.
    const std::size_t more = usage.rfind("\nMore: ");
    // Must stop the test when nothing is found: the substr calls below would throw on npos.
    ASSERT_NE(more, std::string::npos) << usage;
    // The next line break after the one before "More:" has to be the final character, so nothing
    // follows this line.
    EXPECT_EQ(usage.find('\n', more + 1), usage.size() - 1) << usage;
    if (on_windows()) {
      EXPECT_EQ(usage.substr(more), "\nMore: README.txt beside hexnote.exe.\n");
    } else {
      const std::string line = usage.substr(more + 1);
      // The cut below counts on both ends being there, so a line of another form stops the test
      // here.
      ASSERT_TRUE(line.starts_with("More: \"man -l ") && line.ends_with("\".\n")) << line;
      // The 3 stands for the closing quotation mark, the full stop and the line break. With the
      // page "/b/hexnote.1" the line has 29 characters: 29 - 14 for the opening - 3 leaves the 12
      // of the path.
      const std::string page = line.substr(std::strlen("More: \"man -l "), line.size() - std::strlen("More: \"man -l ") - 3);
      EXPECT_EQ(std::filesystem::path(page).filename(), "hexnote.1");
      EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    }
    if (first_usage.empty()) first_usage = usage;
    EXPECT_EQ(usage, first_usage);
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(Usage, HelpWordsAreNoWildcardPatterns) {
  // On Windows the start-up would turn "-?" into the names it matches.
  write("-x", "dash");
  // As a pattern, "?" stands for any one character, so "-?" would match the file "-x" written
  // above.
  std::vector<std::string> words = {"-?"};
  if (on_windows()) words.push_back("/?");
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const Outcome outcome = run({word});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Had the word become "-x", the existing file would be dumped and the editor called instead.
    EXPECT_TRUE(without_cr(outcome.out).starts_with("Usage: hexnote FILE")) << outcome.out;
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(Usage, VersionIsTheBuildsVersion) {
  const Outcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // This build is not installed: its licence is the copyright file in its
  // build folder, beside the program.
  const std::string licence =
      on_windows() ? "LICENSE.txt beside hexnote.exe"
                   : std::string(HEXNOTE_BUILT_LICENCE);
  // The whole text is compared, so one more line or blank fails. HEXNOTE_VERSION has to be a
  // string literal, since the compiler joins it to its neighbours.
  EXPECT_EQ(without_cr(outcome.out), "hexnote " HEXNOTE_VERSION "\nCopyright (c) 2026 the hexnote developers\n"
                                     "Licensed under the MIT License: see " + licence + "\n");
  // On Windows the text is a phrase, not a path that could be looked up.
  if (!on_windows()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(licence)) << licence;
  }
  EXPECT_TRUE(editor_calls().empty());
  EXPECT_TRUE(listing().empty());
}

TEST_F(Usage, HelpWinsOverTheOtherWords) {
  // Only the first list names its type; a bare braced list has none to deduce, so the others take
  // it from the first. The help word stands first in one case and last in the others.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "me"}, {"-c", "a.bin", "-h"}, {"--paste", "--stdin", "-?"}}) {
    SCOPED_TRACE(args.front());
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(without_cr(outcome.out).starts_with("Usage: hexnote FILE")) << outcome.out;
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(Usage, TextThatIsNoOptionIsAName) {
  // A leading blank, a "--" before the word, or another word before it each make the text a name.
  std::vector<std::vector<std::string>> cases = {{" --version"}, {"--", "--help"}, {"notes", "-x"}};
  // Only Windows takes "/?" for help; elsewhere it is a path.
  if (!on_windows()) cases.push_back({"/?"});
  for (const auto& args : cases) {
    std::string name;
    for (const std::string& arg : args) {
      // Builds the name the message should show: "--" is left out and one blank joins the rest, so
      // "notes" and "-x" give "notes -x".
      if (arg != "--") name += (name.empty() ? "" : " ") + arg;
    }
    SCOPED_TRACE(name);
    // A blank at either end puts the name in quotation marks, as for " --version". front and back
    // need a name that is not empty, which each case gives.
    const bool blank_shows = name.front() != ' ' && name.back() != ' ';
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 1);
    // Only the start is compared, because a hint may follow: "notes -x" was joined from two
    // arguments.
    EXPECT_TRUE(without_cr(outcome.err).starts_with("hexnote: " + (blank_shows ? name : "\"" + name + "\"") +
                                                    ": No such file or directory"))
        << outcome.err;
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(Usage, AnUnknownOptionPointsToTheHelp) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-x"}, {"--verison"}, {"--HELP"}, {"-help"}, {"--cpy", "a.bin"}}) {
    SCOPED_TRACE(args.front());
    // For the case "--cpy a.bin": the second word names a file that exists, and still the run has
    // to fail.
    write("a.bin", "a");
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 1);
    // Only the first word is named, without a hint about joined arguments, even where "a.bin"
    // follows it.
    EXPECT_EQ(without_cr(outcome.err),
              "hexnote: " + args.front() + ": no such option, and no file of that name (try 'hexnote --help')\n");
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), std::set<std::string>{"a.bin"});
  }
}

TEST_F(Usage, ANameWhoseBlanksWouldNotShowIsQuoted) {
  if (on_windows()) GTEST_SKIP() << "Windows drops a name's trailing blanks before it is looked up";
  const Outcome outcome = run({"  "});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "hexnote: \"  \": No such file or directory\n");
}

// An existing file takes precedence over the request its name spells.
TEST_F(Usage, AFileNamedLikeARequestIsDumped) {
  std::vector<std::string> names = {"--help", "-h", "--version"};
  // Windows allows no "?" in a name.
  if (!on_windows()) names.push_back("-?");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    write(name, "not the usage");
    const Outcome outcome = run({name});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(seen(), expected_dump(name, "not the usage"));
    EXPECT_EQ(listing(), std::set<std::string>{name});
    // Otherwise the next round's listing would hold this name too.
    std::filesystem::remove(work_ / name);
  }
  // A folder of that name counts as existing as well: the run fails on it and does not print the
  // usage.
  make_folder("--help");
  expect_failure(run({"--help"}), "--help: Is a directory");
}

TEST_F(Usage, AMissingJoinedNameSaysTheArgumentsWereJoined) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"a", "b"}, "hexnote: a b: No such file or directory (2 arguments joined into one name)\n"},
      {{"my", "report", "2026.pdf"},
       "hexnote: my report 2026.pdf: No such file or directory (3 arguments joined into one name)\n"},
      // One argument holding a blank was joined from nothing.
      {{"a b"}, "hexnote: a b: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, 1);
    // The whole line is compared, so the third case also proves that no hint is added.
    EXPECT_EQ(without_cr(outcome.err), c.line);
    EXPECT_TRUE(listing().empty());
  }
  // The name exists, so the joining went right; the failure is another.
  make_folder("c d");
  const Outcome outcome = run({"c", "d"});
  expect_failure(outcome, "c d: Is a directory");
  EXPECT_EQ(outcome.err.find("joined"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace hexnote::testing

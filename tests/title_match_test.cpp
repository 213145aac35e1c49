// Telling the editor's window by its title.
#include "base/title_match.h"

#include <gtest/gtest.h>

namespace hexnote {
namespace {

// Tests how title_shows_file() decides whether a window title names a file, with a table of titles
// for jgethexdump.txt. A letter, digit, hyphen or underscore touching the name makes it part of a
// longer one, while a blank, quote, bracket, slash or asterisk does not. Case makes no difference.
TEST(TitleShowsFile, TheNameAsAWordOfItsOwnWithOrWithoutItsExtension) {
  const struct {
    const char* title;
    // A dot after the bare name is accepted only with the file's own extension: .md fails, and so
    // does .txt.bak, where the name goes on.
    bool shows;
  } rows[] = {
      {"jgethexdump.txt - Notepad", true},
      {"*jgethexdump - Notepad", true},
      {"jgethexdump - Notepad", true},
      {"C:\\work\\jgethexdump.txt - Another Editor", true},
      {"Z:/tmp/jgethexdump.txt (Z:\\tmp) - gedit", true},
      {"\xe2\x97\x8f jgethexdump.txt - work - Editor", true},  // a dot marking unsaved changes
      {"jgethexdump.txt* - Editor", true},
      {"[jgethexdump.txt]", true},
      {"\"jgethexdump.txt\": Editor", true},
      {"JGETHEXDUMP.TXT - NOTEPAD", true},
      {"jgethexdump.txt", true},
      {"xjgethexdump.txt.bak - jgethexdump.txt - Editor", true},  // the second one stands alone
      {"xjgethexdump.txt.bak", false},
      {"xjgethexdump.txt - Notepad", false},
      {"jgethexdump.txt.bak - Notepad", false},
      {"jgethexdump.txt~ - Editor", false},
      {"jgethexdump2.txt - Notepad", false},
      {"jgethexdump-copy - Notepad", false},
      {"jgethexdump_txt - Notepad", false},
      {"jgethexdump.md - Notepad", false},
      {"\xc3\xa9jgethexdump.txt - Notepad", false},  // a letter outside ASCII continues the name
      {"jgethexdum - Notepad", false},
      {"jputhexdump.txt - Notepad", false},
      {"Untitled - Notepad", false},
      {"", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(title_shows_file(row.title, "jgethexdump.txt"), row.shows) << row.title;
  }
  // The two names differ in two letters only, so sharing hexdump.txt must not be enough for a
  // match.
  EXPECT_TRUE(title_shows_file("*jputhexdump - Notepad", "jputhexdump.txt"));
  EXPECT_FALSE(title_shows_file("jgethexdump.txt - Notepad", "jputhexdump.txt"));
}

}  // namespace
}  // namespace hexnote

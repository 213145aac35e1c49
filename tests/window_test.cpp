// Following the window an editor that returns at once leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "system/window.h"

namespace hexnote {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TitleShowsFile, TheNameAsAWordOfItsOwnWithOrWithoutItsExtension) {
  const struct {
    const char* title;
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
  EXPECT_TRUE(title_shows_file("*jputhexdump - Notepad", "jputhexdump.txt"));
  EXPECT_FALSE(title_shows_file("jgethexdump.txt - Notepad", "jputhexdump.txt"));
}

// The windows that show the file, one count for each look, and how the
// follower waited between looks.
struct Screen {
  std::vector<std::size_t> counts;  // after the last, the last again
  std::size_t looks = 0;
  std::size_t pauses = 0;

  EditorReturn follow(std::chrono::steady_clock::duration ran_for, bool seen_while_running) {
    return follow_editor_windows(
        ran_for, seen_while_running,
        [this] {
          const std::size_t count = counts[std::min(looks, counts.size() - 1)];
          ++looks;
          return count;
        },
        [this] { ++pauses; });
  }
};

constexpr std::size_t kSearchPauses = kWindowSearch / kWindowPollInterval;

// No window at the return nor during the search, until its last look.
std::vector<std::size_t> last_look_shows() {
  std::vector<std::size_t> counts(1 + kSearchPauses, 0);
  counts.back() = 1;
  counts.push_back(0);
  return counts;
}

TEST(FollowEditorWindows, AnEditorThatWaitedIsNotFollowedNorWaitedFor) {
  // Used for a while, or closed quickly but with its window seen meanwhile.
  for (const bool seen : {false, true}) {
    Screen screen{{0}};
    EXPECT_EQ(screen.follow(seconds(40), seen), EditorReturn::kClosed);
    EXPECT_EQ(screen.pauses, 0u);
  }
  Screen quick{{0}};
  EXPECT_EQ(quick.follow(milliseconds(300), true), EditorReturn::kClosed);
  EXPECT_EQ(quick.pauses, 0u);
}

TEST(FollowEditorWindows, AWindowLeftBehindIsFollowedUntilTheLastCloses) {
  const struct {
    const char* what;
    std::chrono::steady_clock::duration ran_for;
    std::vector<std::size_t> counts;
    std::size_t pauses;
  } rows[] = {
      {"shown at once", milliseconds(100), {1, 1, 1, 0}, 2},
      {"shown after a while", milliseconds(100), {0, 0, 0, 0, 0, 1, 1, 0}, 6},
      {"shown at the last look", milliseconds(100), last_look_shows(), kSearchPauses},
      {"two windows", seconds(2), {2, 2, 1, 1, 0}, 3},
      {"after a slow launch", seconds(10), {1, 0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Screen screen{row.counts};
    EXPECT_EQ(screen.follow(row.ran_for, false), EditorReturn::kWindowClosed);
    EXPECT_EQ(screen.pauses, row.pauses);
    EXPECT_EQ(screen.looks, row.counts.size());
  }
}

TEST(FollowEditorWindows, NoWindowAfterAQuickReturnIsLookedForThenGivenUp) {
  Screen at_once{{0}};
  EXPECT_EQ(at_once.follow(milliseconds(200), false), EditorReturn::kAtOnce);
  EXPECT_EQ(at_once.pauses, kSearchPauses);
  // Not at once, but soon enough that a window may still come.
  Screen soon{{0}};
  EXPECT_EQ(soon.follow(milliseconds(1500), false), EditorReturn::kClosed);
  EXPECT_EQ(soon.pauses, kSearchPauses);
}

}  // namespace
}  // namespace hexnote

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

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
  std::vector<WindowsShowing> counts;  // after the last, the last again
  std::size_t looks = 0;
  std::size_t pauses = 0;

  EditorReturn follow(std::chrono::steady_clock::duration ran_for, bool seen_while_running) {
    return follow_editor_windows(
        ran_for, seen_while_running,
        [this] {
          const WindowsShowing count = counts[std::min(looks, counts.size() - 1)];
          ++looks;
          return count;
        },
        [this] { ++pauses; });
  }
};

constexpr std::size_t kSearchPauses = kWindowSearch / kWindowPollInterval;

constexpr WindowsShowing kNone{};
constexpr WindowsShowing kEditors{.editors = 1};
constexpr WindowsShowing kAppeared{.appeared = 1};
constexpr WindowsShowing kOthers{.others = 1};

// Only the editor's window, `count` of them.
std::vector<WindowsShowing> editors(std::initializer_list<std::size_t> counts) {
  std::vector<WindowsShowing> looks;
  for (const std::size_t count : counts) looks.push_back({.editors = count});
  return looks;
}

// No window at the return nor during the search, until its last look.
std::vector<WindowsShowing> last_look_shows() {
  std::vector<WindowsShowing> counts(1 + kSearchPauses, kNone);
  counts.back() = kEditors;
  counts.push_back(kNone);
  return counts;
}

TEST(FollowEditorWindows, AnEditorThatWaitedIsNotFollowedNorWaitedFor) {
  // Closed quickly but with its own window seen meanwhile, or used for a
  // while: a window still open is another run's or another program's.
  const struct {
    const char* what;
    std::chrono::steady_clock::duration ran_for;
    bool seen;
    WindowsShowing open;
  } rows[] = {
      {"seen, quick, its own kind", milliseconds(300), true, kEditors},
      {"seen, quick, another's", milliseconds(300), true, kOthers},
      {"seen, slow", seconds(40), true, kEditors},
      {"slow, appeared with it", seconds(40), false, kAppeared},
      {"slow, another program's", seconds(40), false, kOthers},
      {"slow, none", seconds(40), false, kNone},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Screen screen{{row.open}};
    EXPECT_EQ(screen.follow(row.ran_for, row.seen), EditorReturn::kClosed);
    EXPECT_EQ(screen.pauses, 0u);
  }
}

TEST(FollowEditorWindows, AWindowLeftBehindIsFollowedUntilTheLastCloses) {
  const struct {
    const char* what;
    std::chrono::steady_clock::duration ran_for;
    std::vector<WindowsShowing> counts;
    std::size_t pauses;
  } rows[] = {
      {"shown at once", milliseconds(100), editors({1, 1, 1, 0}), 2},
      {"shown after a while", milliseconds(100), editors({0, 0, 0, 0, 0, 1, 1, 0}), 6},
      {"shown at the last look", milliseconds(100), last_look_shows(), kSearchPauses},
      {"two windows", seconds(2), editors({2, 2, 1, 1, 0}), 3},
      {"after a slow launch, its own", seconds(10), editors({1, 0}), 0},
      // An app the editor handed the file to, which runs on its own.
      {"appeared with it", milliseconds(100), {kAppeared, kAppeared, kNone}, 1},
      {"a tabbed app of before", milliseconds(100), {kNone, kOthers, kOthers, kNone}, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Screen screen{row.counts};
    EXPECT_EQ(screen.follow(row.ran_for, false), EditorReturn::kWindowClosed);
    EXPECT_EQ(screen.pauses, row.pauses);
    EXPECT_EQ(screen.looks, row.counts.size());
  }
}

TEST(FollowEditorWindows, OnlyTheSurestKindFoundIsFollowed) {
  // Once the editor's own window closes, the run goes on, whatever window
  // of another program or another run still shows the name.
  const struct {
    const char* what;
    std::vector<WindowsShowing> counts;
    std::size_t pauses;
  } rows[] = {
      {"its own beside another program's", {{.editors = 1, .others = 1}, {.editors = 1, .others = 1}, kOthers}, 1},
      {"its own beside one that appeared", {{.editors = 1, .appeared = 2}, kAppeared}, 0},
      {"one that appeared beside another program's", {{.appeared = 1, .others = 1}, kOthers}, 0},
      {"its own shown once another program's was found", {kOthers, kEditors, kNone}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Screen screen{row.counts};
    EXPECT_EQ(screen.follow(milliseconds(200), false), EditorReturn::kWindowClosed);
    EXPECT_EQ(screen.pauses, row.pauses);
  }
}

TEST(FollowEditorWindows, NoWindowAfterAQuickReturnIsLookedForThenGivenUp) {
  Screen at_once{{kNone}};
  EXPECT_EQ(at_once.follow(milliseconds(200), false), EditorReturn::kAtOnce);
  EXPECT_EQ(at_once.pauses, kSearchPauses);
  // Not at once, but soon enough that a window may still come.
  Screen soon{{kNone}};
  EXPECT_EQ(soon.follow(milliseconds(1500), false), EditorReturn::kClosed);
  EXPECT_EQ(soon.pauses, kSearchPauses);
}

}  // namespace
}  // namespace hexnote

// Taking a name apart at its folder separators.
#include "base/path_parts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace hexnote {
namespace {

// Runs both functions over one table, so the last part always has to agree with the full split.
// Splitting never drops a part: "a//b" gives three with an empty middle, and an empty name still
// gives one, so back() is valid.
TEST(PathParts, SplitsAtEitherSeparatorKeepingEmptyParts) {
  using Parts = std::vector<std::string_view>;
  const struct {
    std::string_view name;
    Parts parts;
  } rows[] = {
      {"", {""}},
      {"a.bin", {"a.bin"}},
      {"sub/a.bin", {"sub", "a.bin"}},
      {"sub\\a.bin", {"sub", "a.bin"}},
      {"x/y\\z", {"x", "y", "z"}},
      {"a//b", {"a", "", "b"}},
      {"/a", {"", "a"}},
      {"a/", {"a", ""}},
      {"../a", {"..", "a"}},
      {"a:b", {"a:b"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(path_parts(row.name), row.parts) << row.name;
    EXPECT_EQ(last_path_part(row.name), row.parts.back()) << row.name;
  }
}

}  // namespace
}  // namespace hexnote

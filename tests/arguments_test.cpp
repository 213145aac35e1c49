#include "run/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace hexnote {
namespace {

std::string text_of(std::vector<const char*> args) {
  args.insert(args.begin(), "hexnote");
  return argument_text(static_cast<int>(args.size()), args.data());
}

TEST(ArgumentText, JoinsArgumentsWithSingleBlanks) {
  EXPECT_EQ(text_of({}), "");
  EXPECT_EQ(text_of({""}), "");
  EXPECT_EQ(text_of({"", ""}), " ");
  EXPECT_EQ(text_of({"a.bin"}), "a.bin");
  EXPECT_EQ(text_of({"C:\\a\\x.bin", "C:\\b\\y.bin"}), "C:\\a\\x.bin C:\\b\\y.bin");
  EXPECT_EQ(text_of({" lead", "trail "}), " lead trail ");
}

TEST(BareName, IsTheTextAfterTheLastBackslash) {
  const struct {
    const char* text;
    const char* name;
  } rows[] = {
      {"image.png", "image.png"},
      {"C:\\work\\data\\image.png", "image.png"},
      {"C:\\a\\x.bin C:\\b\\y.bin", "y.bin"},
      {"C:\\dir\\", ""},
      {"dir/file.bin", "dir/file.bin"},
      {"a\\b/c.bin", "b/c.bin"},
      {"\"quoted name\"", "\"quoted name\""},
      {"a.bin b.bin", "a.bin b.bin"},
  };
  for (const auto& row : rows) EXPECT_EQ(bare_name(row.text), row.name) << row.text;
}

}  // namespace
}  // namespace hexnote

#include "app/arguments.h"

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

}  // namespace
}  // namespace hexnote

// What only the Windows build meets: its start-up and its device names.
#include "end_to_end.h"

namespace hexnote::testing {
namespace {

class OnWindows : public EndToEnd {
 protected:
  void SetUp() override {
    if (!on_windows()) GTEST_SKIP() << "Windows only";
    EndToEnd::SetUp();
  }
};

TEST_F(OnWindows, WildcardArgumentsBecomeTheMatchingNames) {
  write("a1.bin", "one");
  write("b.bin", "B");
  ASSERT_EQ(run({"a*.bin"}).status, 0);
  EXPECT_EQ(seen(), expected_dump("a1.bin", "one"));

  write("a2.bin", "two");
  expect_failure(run({"a*.bin"}), "a1.bin a2.bin: No such file or directory");
  EXPECT_EQ(listing(), (std::set<std::string>{"a1.bin", "a2.bin", "b.bin"}));
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(OnWindows, ArgumentEndingInABackslashNamesAFolder) {
  make_folder("dir");
  expect_failure(run({work_path_for_program() + "\\dir\\"}), "Is a directory");
  EXPECT_EQ(listing(), std::set<std::string>{"dir/"});
}

TEST_F(OnWindows, DevicesAreNeitherDumpedNorWritten) {
  for (const char* device : {"NUL", "CON", "nul.txt", "COM1", "LPT1"}) {
    SCOPED_TRACE(device);
    expect_failure(run({device}), device);
    EXPECT_TRUE(editor_calls().empty());
    paste(expected_dump(device, "to a device"));
    expect_failure(run({}), device);
    EXPECT_TRUE(listing().empty());
  }
}

}  // namespace
}  // namespace hexnote::testing

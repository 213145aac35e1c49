// A fresh folder for one test, removed with everything in it afterwards.
#ifndef HEXNOTE_TESTS_TEMP_FOLDER_H_
#define HEXNOTE_TESTS_TEMP_FOLDER_H_

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace hexnote::testing {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/hexnote-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // Tests take rights away; give them back so that everything goes.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A test that runs in a fresh folder of its own as the current folder, as
// the runs use it, and goes back to where it was afterwards.
class InFreshFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  TempFolder dir_;
  std::filesystem::path previous_;
};

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TEMP_FOLDER_H_

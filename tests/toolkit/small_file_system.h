// A small tmpfs mounted over a test's folder, for runs that meet a full
// disk. Mounting needs the superuser; mounted() says whether it worked.
#ifndef HEXNOTE_TESTS_TOOLKIT_SMALL_FILE_SYSTEM_H_
#define HEXNOTE_TESTS_TOOLKIT_SMALL_FILE_SYSTEM_H_

#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace hexnote::testing {

// Mounts a tmpfs of `size` (as tmpfs takes it: "1m", "128k") with room for
// `files` files over `at`, for as long as it lives; unmounted lazily where
// a process still stands in it, so that no mount outlives the test.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& at, int files, const std::string& size = "1m") : at_(at) {
    const std::string options = "size=" + size + ",mode=0777,nr_inodes=" + std::to_string(files);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    error_ = errno;
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem() {
    if (mounted_ && ::umount(at_.c_str()) != 0) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  int error() const { return error_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  int error_ = 0;
};

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TOOLKIT_SMALL_FILE_SYSTEM_H_

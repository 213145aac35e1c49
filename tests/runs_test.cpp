// Parts of the runs that the end-to-end tests cannot reach.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/get_run.h"
#include "app/put_run.h"
#include "system/console.h"
#include "file_io.h"
#include "temp_folder.h"

namespace hexnote {
namespace {

namespace fs = std::filesystem;

// A size change in either direction must be caught, far off or by a single byte: 299999 and 300001
// stand right beside the 300000 bytes the file has when it is opened.
TEST(WriteDumpText, SourceThatChangesSizeWhileReadIsAFailure) {
  for (const std::size_t later_size : {100000, 299999, 300001, 400000}) {
    SCOPED_TRACE(later_size);
    const testing::TempFolder dir;
    const std::string source_name = dir / "changing.bin";
    std::ofstream(source_name, std::ios::binary) << std::string(300000, 'x');
    InputFile source;
    ASSERT_TRUE(source.open(source_name).ok());
    // Resized by name only after the open, so the open source still refers to the same file while
    // its size no longer matches what was there at opening.
    fs::resize_file(source_name, later_size);

    OutputFile out;
    ASSERT_TRUE(out.create_new(dir / "dump.txt").ok());
    const Status status = write_dump_text(source, "changing.bin", out);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.what(), source_name);
    EXPECT_EQ(status.reason(), "the file changed while it was read");
  }
}

TEST(PutParts, SourceThatChangesWhileItsPartsAreShownIsAFailure) {
  // Changed once the first part has been shown: after the whole file's
  // digest was taken, which the parts no longer make, or beyond its end.
  const struct {
    const char* what;
    // Called from inside put_parts, between two parts. The lambdas capture nothing, so they
    // convert to plain function pointers and get the file by name.
    void (*change)(const std::string& name);
  } rows[] = {
      {"grown", [](const std::string& name) { std::ofstream(name, std::ios::binary | std::ios::app) << "more"; }},
      {"cut", [](const std::string& name) { fs::resize_file(name, 5000); }},
      {"rewritten", [](const std::string& name) {
         // Opening with both in and out keeps the content, where a plain output stream would empty
         // the file. The size stays 10000 and one byte at offset 7000 differs, so comparing sizes
         // could not reveal this change.
         std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(7000);
         file << 'y';
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const testing::TempFolder dir;
    const std::string source_name = dir / "changing.bin";
    std::ofstream(source_name, std::ios::binary) << std::string(10000, 'x');
    std::uint64_t shown = 0;
    const Status status = put_parts(source_name, "changing.bin", 4096, [&](const ShownPart& part, const PartWriter& write) {
      OutputFile out;
      if (Status created = out.create_new(dir / ("part" + std::to_string(part.number))); !created.ok()) return created;
      Status written = write(out);
      // The file is closed even after a failed write, and the close's status counts only if the
      // write went well, so the first failure is the one reported.
      if (Status closed = out.close(); written.ok()) written = closed;
      if (part.number == 1) row.change(source_name);
      ++shown;
      return written;
    });
    // At least two calls prove that the run went on past the change made after part 1; with a
    // single part, nothing would have been read from the changed file for a later one.
    EXPECT_GT(shown, 1u);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.reason(), "the file changed while it was read");
  }
}

TEST(WriteDumpText, SourceThatFailsToReadIsAFailure) {
  const testing::TempFolder dir;
  const std::string source_name = dir / "failing.bin";
  std::ofstream(source_name, std::ios::binary) << std::string(1000, 'x');
  InputFile source;
  ASSERT_TRUE(source.open(source_name).ok());
  // Put a folder behind the open file, so that its next read fails.
  int source_fd = -1;
  // Each entry here is a link from a descriptor number to the path of its open file, which finds
  // the descriptor that InputFile keeps to itself. An entry whose link cannot be read gives an
  // empty path and so no match.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == source_name) source_fd = std::stoi(entry.path().filename());
  }
  ASSERT_NE(source_fd, -1);
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  // dup2 closes the old file and puts the folder under the same number in one step, so the source
  // reads from the folder without noticing. Reading a folder as a file fails with EISDIR, the "Is
  // a directory" expected below.
  ASSERT_EQ(dup2(folder, source_fd), source_fd);
  close(folder);

  OutputFile out;
  ASSERT_TRUE(out.create_new(dir / "dump.txt").ok());
  const Status status = write_dump_text(source, "failing.bin", out);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.what(), source_name);
  EXPECT_EQ(status.reason(), "Is a directory");
}

TEST(WriteDumpText, OutputThatFailsIsAFailure) {
  const testing::TempFolder dir;
  InputFile source;
  // The test's own program serves as a source whose dump is far longer than the 1000 bytes allowed
  // below.
  ASSERT_TRUE(source.open("/proc/self/exe").ok());
  OutputFile out;
  ASSERT_TRUE(out.create_new(dir / "dump.txt").ok());
  // A file size limit fails the writes, as a full disk would; its signal is
  // ignored, as hexnote does.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  // Only the soft limit is lowered: a process without privileges may raise that again up to the
  // hard limit, but could not restore a lowered hard limit.
  small.rlim_cur = 1000;
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status status = write_dump_text(source, "x", out);
  // The limit holds for the whole process, so it is lifted before the checks, which may write
  // output of their own. It goes before the signal handler is restored, so that no write in
  // between can end the process.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.reason(), "File too large");
}

// The user who saves the dump only when asked at the console, in the
// current directory.
class LateUser final : public Editor, public UserConsole {
 public:
  explicit LateUser(std::string text, bool has_input = true) : text_(std::move(text)), has_input_(has_input) {}
  // Returns at once with nothing saved, and keeps the folder for wait_for_enter, which needs it
  // and must therefore come later.
  Status hand_off_to_editor(const std::string& command_line, const std::string& folder, EditorReturn& how) override {
    editor_calls.push_back(command_line);
    folder_ = folder;
    how = EditorReturn::kAtOnce;
    return {};
  }
  // Without input, the request is still recorded but nothing is saved, as when the console's input
  // has ended. With input and an empty text, Enter counts as pressed while the file stays empty.
  bool wait_for_enter(std::string_view request) override {
    requests.emplace_back(request);
    if (has_input_) std::ofstream(folder_ + "/jgethexdump.txt", std::ios::binary) << text_;
    return has_input_;
  }
  bool at_terminal() const override { return has_input_; }
  std::vector<std::string> editor_calls;
  std::vector<std::string> requests;

 private:
  std::string text_;
  bool has_input_;
  std::string folder_;
};

class GetRun : public testing::InFreshFolder {};

TEST_F(GetRun, AsksAtTheConsoleOnlyWhenTheEditorLeftTheFileEmpty) {
  LateUser user("--Begin \"x.bin\"\r\n4142\r\n--End \"x.bin\"\r\n");
  // One object plays both the editor and the console, so that the console answer can save into the
  // folder the editor was given.
  const Status status = get_run(user, user).at(0);
  EXPECT_TRUE(status.ok() && !status.has_message()) << status.reason();
  EXPECT_EQ(user.editor_calls, std::vector<std::string>{"notepad jgethexdump.txt"});
  EXPECT_EQ(user.requests, std::vector<std::string>{
                               "jgethexdump.txt is still empty: paste the dump into it, save it, then press Enter here "
                               "(Ctrl+C gives up)"});
  // The digits 4142 are the bytes 0x41 and 0x42, "AB".
  EXPECT_EQ(testing::read_file("x.bin"), "AB");
  EXPECT_FALSE(fs::exists("jgethexdump.txt"));

  LateUser without_input("", false);
  const Status failed = get_run(without_input, without_input).at(0);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.reason(), "nothing had been saved when the editor returned");
  // The console was asked once even here; it is the false answer that leads to the failure's
  // wording.
  EXPECT_EQ(without_input.requests.size(), 1u);

  LateUser saving_nothing("");
  EXPECT_EQ(get_run(saving_nothing, saving_nothing).at(0).reason(), "nothing had been saved when Enter was pressed");
}

// The user at an editor who, done with the dump, leaves a folder of the
// same name in the exchange file's place, which no run may remove.
class FolderLeavingUser final : public Editor, public UserConsole {
 public:
  // The dump is read before the file goes, and the file must go before a folder can take its name.
  // The note inside keeps the folder from being removed as an empty one. A wrong command comes
  // back as an error, which would fail the test through the run's status.
  Status hand_off_to_editor(const std::string& command_line, const std::string& folder, EditorReturn& how) override {
    const fs::path file = fs::path(folder) / "jputhexdump.txt";
    seen = testing::read_file(file);
    fs::remove(file);
    fs::create_directory(file);
    std::ofstream(file / "notes.txt") << "mine";
    how = EditorReturn::kClosed;
    return command_line == "notepad jputhexdump.txt" ? Status() : Status::error(command_line, "not the command");
  }
  bool wait_for_enter(std::string_view) override { return false; }
  bool at_terminal() const override { return false; }
  std::string seen;
};

class PutRun : public GetRun {};

TEST_F(PutRun, WarnsWhenItsExchangeFileCannotBeRemoved) {
  std::ofstream("a.bin") << "AB";
  FolderLeavingUser user;
  // The dump did reach the user, so the leftover makes the run a warning and not a failure.
  const Status status = put_run("a.bin", "a.bin", user, user);
  EXPECT_TRUE(status.ok() && status.is_warning()) << status.reason();
  EXPECT_EQ(status.what(), "jputhexdump.txt");
  EXPECT_EQ(status.reason(),
            "the editor has closed, but this file, which holds the dump, could not be removed (Is a directory)");
  EXPECT_TRUE(user.seen.starts_with("--Begin \"a.bin\"\r\n4142\r\n")) << user.seen;
  // The user's note must survive, so the cleanup may not delete the folder with its content.
  EXPECT_EQ(testing::read_file(".jputhexdump.txt.d/jputhexdump.txt/notes.txt"), "mine");
}

}  // namespace
}  // namespace hexnote

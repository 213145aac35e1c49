// Files in parts, end to end: put mode shows one part after another, get
// mode keeps the parts that come, in any order and any number of runs, and
// makes the file once all are there.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The name of part `number` of `count`, zero-padded to three digits.
std::string part_file(std::string_view name, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return std::string(name) + "." + digits;
}

// The text of one part as the format has it: the part's dump with its own
// facts, then its place in the whole file and the whole file's digest.
std::string expected_part(std::string_view name, int number, int count, std::size_t offset, std::string_view part,
                          std::string_view whole) {
  return expected_dump(part_file(name, number), part) + "--Part " + std::to_string(number) + "/" +
         std::to_string(count) + " at " + std::to_string(offset) + " of " + std::to_string(whole.size()) +
         "\r\n--Whole " + sha256_hex(whole) + "\r\n";
}

// The one line a run prints, as error_lines() gives it.
std::vector<std::string> lines(const std::string& line) { return {line}; }

// The size a part's text says it holds, from its "--Size " line.
std::size_t size_line_of(const std::string& text) {
  const std::size_t at = text.find("\r\n--Size ");
  return at == std::string::npos ? 0 : std::stoul(text.substr(at + 9));
}

class Parts : public EndToEnd {
 protected:
  // The POSIX editor double returns at once here: each part would
  // otherwise keep it open a second.
  void SetUp() override {
    EndToEnd::SetUp();
    if (!on_windows()) std::ofstream(state_ / "at_once").close();
  }

  // Checks that a put in parts ended as it should: with the one warning
  // for all its parts where the editor returned at once.
  static void expect_put_done(const Outcome& outcome) {
    if (on_windows()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
    } else {
      expect_warning(outcome, kReturnedAtOnce);
    }
  }

  // Puts `bytes` as `name` in parts of at most `size` characters of text and
  // gives the text of each part as the user copies it; the file is gone
  // from the folder afterwards, as on the side that receives it.
  std::vector<std::string> put_in_parts(const std::string& name, const std::string& bytes,
                                        const std::string& size = "1K") {
    write(name, bytes);
    expect_put_done(run({"--part-size", size, name}));
    std::vector<std::string> texts = seen_each();
    for (std::string& text : texts) {
      if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
    }
    fs::remove(work_ / name);
    return texts;
  }

  // A get run on `text` pasted into the editor.
  Outcome get(const std::string& text) {
    paste(text);
    return run({});
  }
};

// 1400 bytes in texts of 1 KiB: four parts of data.bin, 368 bytes and the
// rest.
const std::string kBytes = random_bytes(1400, 22);

TEST_F(Parts, PutModeShowsEachPartInTurnFilledToTheSize) {
  // Under wine each start of the editor takes seconds: fewer parts there.
  for (const std::size_t limit : on_windows() ? std::vector<std::size_t>{1024, 4096}
                                              : std::vector<std::size_t>{1024, 300, 4096}) {
    SCOPED_TRACE(limit);
    const std::vector<std::string> texts = put_in_parts("data.bin", kBytes, std::to_string(limit));
    ASSERT_GE(texts.size(), 1u);
    const int count = static_cast<int>(texts.size());
    EXPECT_EQ(editor_calls(), std::vector<std::string>(texts.size(), "jputhexdump.txt"));
    std::size_t offset = 0;
    std::size_t largest = 0;
    for (int number = 1; number <= count; ++number) {
      const std::string& text = texts[number - 1];
      const std::size_t size = size_line_of(text);
      ASSERT_LE(offset + size, kBytes.size()) << number;
      EXPECT_EQ(text, expected_part("data.bin", number, count, offset, kBytes.substr(offset, size), kBytes));
      EXPECT_LE(text.size(), limit) << number;
      if (number < count) {
        EXPECT_EQ(size, size_line_of(texts[0])) << number;
      }
      largest = std::max(largest, text.size());
      offset += size;
    }
    // Every part as full as the size allows: with one more data line, the
    // largest part's text would not fit.
    if (count > 1) {
      EXPECT_GT(largest + 34, limit);
    }
    EXPECT_EQ(offset, kBytes.size());
    EXPECT_EQ(listing(), std::set<std::string>{});
  }
}

TEST_F(Parts, PutModeRefusesASizeThatHoldsNoDataLine) {
  write("data.bin", kBytes);
  for (const char* size : {"200", "269"}) {
    const Outcome outcome = run({"--part-size", size, "data.bin"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(error_lines(outcome), lines("hexnote: --part-size: " + std::string(size) +
                                          " bytes hold no data line of the parts of data.bin beside their other "
                                          "lines (at least 270 are needed)"));
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
  }
  // The smallest size named is enough: 88 parts of one line each (not
  // under wine, where 88 starts of the editor take too long).
  if (on_windows()) return;
  expect_put_done(run({"--part-size", "270", "data.bin"}));
  EXPECT_EQ(seen_each().size(), 88u);
}

TEST_F(Parts, AnInterruptDuringAPutInPartsLeavesNothing) {
  write("data.bin", kBytes);
  hold_editor("#2");
  Started started = start({"--part-size", "1K", "data.bin"});
  wait_until_editor_holds();
  // Part 2 shown: the run holds its exchange file and the lock of it, as
  // from its start.
  EXPECT_EQ(listing(), (std::set<std::string>{"data.bin", ".jputhexdump.txt.d/", ".jputhexdump.txt.d/jputhexdump.txt",
                                              ".jputhexdump.txt.lock"}));
  ASSERT_EQ(kill(started.pid, SIGINT), 0);
  const Outcome outcome = finish(started);
  release_editor();
  EXPECT_NE(outcome.status, 0);
  EXPECT_EQ(outcome.err, "hexnote: interrupted\n");
  EXPECT_EQ(seen_each().size(), 2u);
  // wine deletes the lock, a file deleted on close, when it closes the
  // ended process's handles: a moment after the process is gone.
  for (int i = 0; i < 60 && on_windows() && exists(".jputhexdump.txt.lock"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
  if (on_windows()) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

// A text of several dumps cut before each Begin line.
std::vector<std::string> dumps_in(const std::string& text) {
  std::vector<std::string> dumps;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = text.find("\r\n--Begin ", at);
    const std::size_t end = next == std::string::npos ? text.size() : next + 2;
    dumps.push_back(text.substr(at, end - at));
    at = end;
  }
  return dumps;
}

TEST_F(Parts, StdoutWritesEveryPartInTurnAndStdinJoinsThem) {
  // The parts as the editor shows them, one after another.
  const std::vector<std::string> shown = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(shown.size(), 4u);
  std::string all_shown;
  for (const std::string& text : shown) all_shown += text;
  const std::string larger = random_bytes(300 * 1000 + 5, 25);
  const struct {
    const std::string& bytes;
    const char* size;
    std::size_t limit;
  } rows[] = {{kBytes, "1K", 1024}, {larger, "64K", 65536}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    write("data.bin", row.bytes);
    const Outcome out = run({"-o", "--part-size", row.size, "data.bin"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    if (row.limit == 1024) {
      EXPECT_EQ(out.out, all_shown);
    }
    const std::vector<std::string> parts = dumps_in(out.out);
    EXPECT_GT(parts.size(), 1u);
    for (const std::string& part : parts) EXPECT_LE(part.size(), row.limit) << part.substr(0, 30);
    // Read on the other side as one text, in a folder without the file.
    fs::remove(work_ / "data.bin");
    RunOptions from_pipe;
    from_pipe.input = out.out.c_str();
    const Outcome in = run({"--stdin"}, from_pipe);
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "");
    EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
    EXPECT_TRUE(read("data.bin") == row.bytes);
  }
  // A size too small is refused before anything is written.
  const Outcome refused = run({"--stdout", "--part-size", "200", "data.bin"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(error_lines(refused).size(), 1u);
  EXPECT_TRUE(refused.err.starts_with("hexnote: --part-size: 200 bytes hold no data line")) << refused.err;
}

TEST_F(Parts, ABrokenPipeAfterThePartsFirstIsOneLineAndStatus1) {
  write("big.bin", random_bytes(1024 * 1024, 26));
  const std::string first = dumps_in(run({"-o", "--part-size", "64K", "big.bin"}).out).front();
  // The reader takes the first part and goes.
  RunOptions into_head;
  into_head.output_taken = first.size();
  const Outcome outcome = run({"-o", "--part-size", "64K", "big.bin"}, into_head);
  EXPECT_EQ(outcome.out, first);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome), lines("hexnote: standard output: Broken pipe"));
  EXPECT_EQ(listing(), std::set<std::string>{"big.bin"});
}

TEST_F(Parts, GetModeMakesTheFileOnceEveryPartHasCome) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  // Each run: the parts its text holds, and what it says; the run that
  // completes the set says nothing.
  const struct {
    const char* what;
    std::vector<std::pair<std::vector<int>, std::string>> runs;
  } rows[] = {
      {"in order", {{{1}, "1 of 4 parts here; still to come: 2-4"},
                    {{2}, "2 of 4 parts here; still to come: 3, 4"},
                    {{3}, "3 of 4 parts here; still to come: 4"},
                    {{4}, ""}}},
      {"reversed", {{{4}, "1 of 4 parts here; still to come: 1-3"},
                    {{3}, "2 of 4 parts here; still to come: 1, 2"},
                    {{2}, "3 of 4 parts here; still to come: 1"},
                    {{1}, ""}}},
      {"with identical duplicates", {{{2}, "1 of 4 parts here; still to come: 1, 3, 4"},
                                     {{2}, "1 of 4 parts here; still to come: 1, 3, 4"},
                                     {{1}, "2 of 4 parts here; still to come: 3, 4"},
                                     {{3, 3}, "3 of 4 parts here; still to come: 4"},
                                     {{1, 4}, ""}}},
      {"all in one text", {{{3, 1, 4, 2}, ""}}},
      {"several in some texts", {{{1, 2}, "2 of 4 parts here; still to come: 3, 4"},
                                 {{4}, "3 of 4 parts here; still to come: 3"},
                                 {{3}, ""}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::set<int> here;
    for (const auto& [parts, said] : row.runs) {
      std::string text;
      for (const int number : parts) {
        text += texts[number - 1];
        here.insert(number);
      }
      const Outcome outcome = get(text);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.out, "");
      if (said.empty()) {
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(read("data.bin"), kBytes);
        EXPECT_EQ(listing(), std::set<std::string>{"data.bin"});
        continue;
      }
      EXPECT_EQ(error_lines(outcome), lines("hexnote: data.bin: " + said));
      // Each part kept visible, as its own bytes, beside the set's record.
      std::set<std::string> kept{".data.bin.hexnote-parts"};
      for (const int number : here) {
        kept.insert(part_file("data.bin", number));
        EXPECT_EQ(read(part_file("data.bin", number)), kBytes.substr(368 * (number - 1), 368));
      }
      EXPECT_EQ(listing(), kept);
    }
    fs::remove(work_ / "data.bin");
  }
}

TEST_F(Parts, AnIdenticalDuplicateLeavesThePartThereAsItIs) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(get(texts[1]).status, 0);
  const fs::path part = work_ / "data.bin.002";
  const auto an_hour_ago = fs::last_write_time(part) - std::chrono::hours(1);
  fs::last_write_time(part, an_hour_ago);
  const Outcome again = get(texts[1]);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(error_lines(again), lines("hexnote: data.bin: 1 of 4 parts here; still to come: 1, 3, 4"));
  EXPECT_EQ(fs::last_write_time(part), an_hour_ago);
  // A part file that differs from the part is the part's to replace.
  write("data.bin.002", "changed");
  EXPECT_EQ(get(texts[1]).status, 0);
  EXPECT_EQ(read("data.bin.002"), kBytes.substr(368, 368));
}

TEST_F(Parts, APartThatCannotBeVerifiedIsNotKept) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  // A changed digit, and its --SHA256 line cut short, so that nothing tells.
  std::string damaged = texts[1];
  const std::size_t digit = damaged.find("\r\n") + 5;
  damaged[digit] = damaged[digit] == '0' ? '1' : '0';
  damaged.erase(damaged.find("--SHA256 ") + 20, 54);
  const std::string refused = "hexnote: data.bin.002: not kept: a part is kept only verified, and this copy could "
                              "not be (the --SHA256 line is cut off or changed); nothing was written: copy it again";
  const Outcome outcome = get(texts[1] + damaged);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome),
            (std::vector<std::string>{refused, "hexnote: data.bin: 1 of 4 parts here; still to come: 1, 3, 4"}));
  EXPECT_EQ(read("data.bin.002"), kBytes.substr(368, 368));
  // Nor does it take the place of a part still to come, first of its set
  // or not.
  fs::remove(work_ / "data.bin.002");
  EXPECT_EQ(error_lines(get(texts[0] + damaged)),
            (std::vector<std::string>{refused, "hexnote: data.bin: 1 of 4 parts here; still to come: 2-4"}));
  EXPECT_FALSE(exists("data.bin.002"));
  fs::remove(work_ / "data.bin.001");
  fs::remove(work_ / ".data.bin.hexnote-parts");
  EXPECT_EQ(error_lines(get(damaged)), lines(refused));
  EXPECT_FALSE(exists("data.bin.002"));
  EXPECT_EQ(get(texts[0]).status, 0);
  EXPECT_EQ(get(texts[1] + texts[2] + texts[3]).status, 0);
  EXPECT_EQ(read("data.bin"), kBytes);
}

TEST_F(Parts, GetModeSaysWhichPartsAreStillToCome) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(error_lines(get(texts[0])), lines("hexnote: data.bin: 1 of 4 parts here; still to come: 2-4"));
  EXPECT_EQ(error_lines(get(texts[2] + texts[3])), lines("hexnote: data.bin: 3 of 4 parts here; still to come: 2"));
  const Outcome outcome = get(texts[3]);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(error_lines(outcome), lines("hexnote: data.bin: 3 of 4 parts here; still to come: 2"));
  EXPECT_FALSE(exists("data.bin"));
}

TEST_F(Parts, APartWhosePlaceCannotBeReadIsKeptWithAWarning) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(get(texts[0]).status, 0);
  // Cut off inside its last line, the digest of the whole file.
  const Outcome outcome = get(texts[1].substr(0, texts[1].size() - 20));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(error_lines(outcome), lines("hexnote: data.bin.002: rebuilt, but its place in the whole file could "
                                        "not be read (the --Whole line is cut off or changed)"));
  EXPECT_EQ(read("data.bin.002"), kBytes.substr(368, 368));
  // Its bytes were its own: with the others, the set makes the file.
  EXPECT_EQ(get(texts[2] + texts[3]).status, 0);
  EXPECT_EQ(read("data.bin"), kBytes);
}

TEST_F(Parts, GetModeRefusesAPartOfAnotherSetForTheSameFile) {
  const std::vector<std::string> ours = put_in_parts("data.bin", kBytes);
  const std::string other_bytes = random_bytes(1300, 23);
  const std::vector<std::string> theirs = put_in_parts("data.bin", other_bytes);
  ASSERT_EQ(ours.size(), 4u);
  ASSERT_EQ(theirs.size(), 4u);
  EXPECT_EQ(get(ours[0]).status, 0);
  const Outcome outcome = get(theirs[1]);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome),
            lines("hexnote: data.bin.002: refused: a part of another data.bin (4 parts, 1300 bytes, SHA-256 " +
                  sha256_hex(other_bytes).substr(0, 16) + "...) than the parts here (4 parts, 1400 bytes, SHA-256 " +
                  sha256_hex(kBytes).substr(0, 16) + "...); move those away, or bring the rest of their set"));
  EXPECT_FALSE(exists("data.bin.002"));
  EXPECT_EQ(read("data.bin.001"), kBytes.substr(0, 368));
  // In one text, the other set's part changes nothing of the parts that
  // belong together.
  const Outcome mixed = get(theirs[2] + ours[1] + ours[2] + ours[3]);
  EXPECT_EQ(mixed.status, 1);
  ASSERT_EQ(error_lines(mixed).size(), 1u) << mixed.err;
  EXPECT_TRUE(error_lines(mixed)[0].starts_with("hexnote: data.bin.003: refused: a part of another data.bin"));
  EXPECT_EQ(read("data.bin"), kBytes);
  // Once the first set is done, the other may come.
  fs::remove(work_ / "data.bin");
  for (const std::string& text : theirs) EXPECT_EQ(get(text).status, 0);
  EXPECT_EQ(read("data.bin"), other_bytes);
}

TEST_F(Parts, PartsThatNoLongerMakeTheFileReplaceNothing) {
  const std::vector<std::string> texts = put_in_parts("data.bin", kBytes);
  ASSERT_EQ(texts.size(), 4u);
  for (int number = 1; number <= 3; ++number) EXPECT_EQ(get(texts[number - 1]).status, 0);
  write("data.bin", "old content");
  write(part_file("data.bin", 2), random_bytes(368, 24));
  const Outcome outcome = get(texts[3]);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(error_lines(outcome),
            lines("hexnote: data.bin: the parts here do not make the file (their bytes do not match their --Whole "
                  "line); nothing was replaced: a part may have been changed since it came; put the parts, "
                  "data.bin.001 and on, again"));
  EXPECT_EQ(read("data.bin"), "old content");
  EXPECT_EQ(listing(), (std::set<std::string>{"data.bin", "data.bin.001", "data.bin.002", "data.bin.003",
                                              "data.bin.004", ".data.bin.hexnote-parts"}));
  // The part that came again puts it right.
  const Outcome again = get(texts[1]);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read("data.bin"), kBytes);
}

}  // namespace
}  // namespace hexnote::testing

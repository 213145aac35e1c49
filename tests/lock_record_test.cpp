// The record a lock file holds of its run: written and read back, and what
// is no record.
#include "system/lock_record.h"

#include <gtest/gtest.h>

namespace hexnote {
namespace {

TEST(LockRecord, IsReadBackAsWritten) {
  const LockRecord record{"linux", "host.example", 4194303, "9f3c/12345"};
  const std::string text = lock_record_text(record);
  EXPECT_EQ(text, "hexnote lock\nsystem linux\nhost host.example\nprocess 4194303\nstart 9f3c/12345\n");
  EXPECT_EQ(parse_lock_record(text), record);
}

// Each text breaks one rule: a last line without its line end, a missing field, a process that is
// not a plain number, a control character or nothing in the host, a first line in the wrong case.
TEST(LockRecord, WhatIsNoRecordReadsAsNone) {
  const char* const texts[] = {
      "",
      "precious",
      "hexnote lock\n",
      "hexnote lock\nsystem linux\nhost h\nprocess 1\nstart 5",  // cut short
      "hexnote lock\nsystem linux\nhost h\nprocess 1\n",         // no start
      "hexnote lock\nsystem linux\nprocess 1\nstart 5\n",        // no host
      "hexnote lock\nsystem linux\nhost h\nprocess x1\nstart 5\n",
      "hexnote lock\nsystem linux\nhost h\nprocess -1\nstart 5\n",
      "hexnote lock\nsystem linux\nhost h\x1b[2J\nprocess 1\nstart 5\n",
      "hexnote lock\nsystem linux\nhost \nprocess 1\nstart 5\n",
      "Hexnote lock\nsystem linux\nhost h\nprocess 1\nstart 5\n",
      "hexnote lock\nsystemlinux\nhost h\nprocess 1\nstart 5\n",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(parse_lock_record(text).has_value()) << text;
  }
  // The record at the front is whole, but the text as a whole is longer than kLockRecordLimit.
  EXPECT_FALSE(parse_lock_record(lock_record_text({"linux", "h", 1, "5"}) + std::string(kLockRecordLimit, 'x')));
}

TEST(LockRecord, WindowsLineEndsAndLaterFieldsAreRead) {
  // The CR must not end up in the values, and the unknown "user" line is skipped, wherever it
  // stands among the fields.
  const auto record = parse_lock_record("hexnote lock\r\nsystem windows\r\nhost PC\r\nuser u\r\nprocess 8\r\nstart 13\r\n");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(*record, (LockRecord{"windows", "PC", 8, "13"}));
}

TEST(LockRecord, ThisRunIsLiveAndAnotherHostUnknown) {
  const LockRecord mine = this_run_record();
  EXPECT_EQ(parse_lock_record(lock_record_text(mine)), mine);
  EXPECT_EQ(liveness_of(mine), RunLiveness::kLive);
  // Whether a process on another host still runs cannot be told from here.
  LockRecord elsewhere = mine;
  elsewhere.host += ".elsewhere";
  EXPECT_EQ(liveness_of(elsewhere), RunLiveness::kUnknown);
  // The same process number with another start is a different run, so the recorded one has ended.
  LockRecord later = mine;
  later.start += "0";
  EXPECT_EQ(liveness_of(later), RunLiveness::kGone);
}

}  // namespace
}  // namespace hexnote

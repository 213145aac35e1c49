// The acknowledgement line a receiver puts on the clipboard for each part.
#include <gtest/gtest.h>

#include "dump/part_ack.h"

namespace hexnote {
namespace {

// The first sixteen digits hold capitals on purpose of the checks below: the line must carry them
// in lower case and still match this digest.
const std::string kDigest = "3F9A1C0B2D4E5F60718293a4b5c6d7e8f9000102030405060708090a0b0c0d0e";

TEST(PartAck, FormatsAndReadsBack) {
  const std::string line = format_part_ack("report.pdf.002", kDigest);
  // Only the first 16 of the 64 digits go into the line.
  EXPECT_EQ(line, "--hexnote-ack report.pdf.002 3f9a1c0b2d4e5f60");
  const std::optional<PartAck> ack = parse_part_ack(line);
  ASSERT_TRUE(ack);
  EXPECT_TRUE(acknowledges(*ack, "report.pdf.002", kDigest));
  EXPECT_FALSE(acknowledges(*ack, "report.pdf.003", kDigest));
  // Only the sixteenth digit differs, 1 for 0, the last one the line carries; a change further on
  // could not be noticed.
  EXPECT_FALSE(acknowledges(*ack, "report.pdf.002", "3f9a1c0b2d4e5f61" + kDigest.substr(16)));
}

TEST(PartAck, ReadsOnlyTheLineItself) {
  struct Case {
    std::string text;
    std::optional<PartAck> expected;
  };
  // The name may hold blanks, as "a b.001" does, so the digest is what follows the last one.
  // Blanks and line ends around the line are dropped, and capital digits come back in lower case.
  const Case cases[] = {
      {"--hexnote-ack a b.001 00112233445566AA\r\n", PartAck{"a b.001", "00112233445566aa"}},
      {"  --hexnote-ack x.0001 0011223344556677 \n", PartAck{"x.0001", "0011223344556677"}},
      {"--hexnote-ack x.001 001122334455667", std::nullopt},    // a digit short
      {"--hexnote-ack x.001 00112233445566778", std::nullopt},  // one too many
      {"--hexnote-ack x.001 001122334455667g", std::nullopt},
      {"--hexnote-ack  0011223344556677", std::nullopt},  // no name
      {"--hexnote-ack x.001\n--hexnote-ack y 0011223344556677", std::nullopt},
      {"--Begin \"x.001\"\r\n--hexnote-ack x.001 0011223344556677", std::nullopt},
      {"--HEXNOTE-ACK x.001 0011223344556677", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing the optionals checks both whether a line was read and what it held.
  for (const Case& c : cases) EXPECT_EQ(parse_part_ack(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace hexnote

// The acknowledgement a receiver following the clipboard puts there for
// each part it has kept, for the sender to put the next one:
//   --hexnote-ack report.pdf.002 3f9a1c0b2d4e5f60
// the part's name as its Begin line carries it, and the first 16 hex
// digits of the part's SHA-256. Pure.
#ifndef HEXNOTE_DUMP_PART_ACK_H_
#define HEXNOTE_DUMP_PART_ACK_H_

#include <optional>
#include <string>
#include <string_view>

namespace hexnote {

inline constexpr std::size_t kAckDigestDigits = 16;

struct PartAck {
  std::string name;    // the part's name, NAME.NNN
  std::string digest;  // the first kAckDigestDigits of its SHA-256, lower case
  bool operator==(const PartAck&) const = default;
};

// The acknowledgement line of the part `name` whose SHA-256 is
// `digest_hex` (64 hex digits; only its start is carried), without a line
// end.
std::string format_part_ack(std::string_view name, std::string_view digest_hex);

// The acknowledgement a clipboard text holds: the line alone, blanks and
// line ends around it allowed, hex digits in either case; nothing for any
// other text.
std::optional<PartAck> parse_part_ack(std::string_view text);

// Whether `ack` acknowledges the part `name` whose SHA-256 is `digest_hex`.
bool acknowledges(const PartAck& ack, std::string_view name, std::string_view digest_hex);

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_PART_ACK_H_

/*
 * Writes and reads the one-line acknowledgement of a received part, and matches one against a
 * part's name and digest. Formatting and parsing both bring the digest to lower case, so
 * acknowledges can compare it as plain text.
 */
#include "dump/part_ack.h"

#include "base/ascii.h"

namespace hexnote {
namespace {

constexpr std::string_view kAckPrefix = "--hexnote-ack ";

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace

std::string format_part_ack(std::string_view name, std::string_view digest_hex) {
  return std::string(kAckPrefix) + std::string(name) + " " + lower(digest_hex.substr(0, kAckDigestDigits));
}

std::optional<PartAck> parse_part_ack(std::string_view text) {
  const auto around = [](char c) { return is_blank(c) || c == '\r' || c == '\n'; };
  while (!text.empty() && around(text.front())) text.remove_prefix(1);
  while (!text.empty() && around(text.back())) text.remove_suffix(1);
  if (!text.starts_with(kAckPrefix)) return std::nullopt;
  text.remove_prefix(kAckPrefix.size());
  // The last blank separates the digest, so a name may hold blanks itself: "my file.002
  // 3f9a1c0b2d4e5f60" gives "my file.002". A blank at 0 would mean an empty name.
  const std::size_t space = text.rfind(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  const std::string_view name = text.substr(0, space);
  const std::string_view digest = text.substr(space + 1);
  if (digest.size() != kAckDigestDigits) return std::nullopt;
  for (const char c : digest) {
    if (!is_hex_digit(c)) return std::nullopt;
  }
  // A line end inside the name means the text held more than one line.
  for (const char c : name) {
    if (c == '\r' || c == '\n') return std::nullopt;
  }
  return PartAck{std::string(name), lower(digest)};
}

bool acknowledges(const PartAck& ack, std::string_view name, std::string_view digest_hex) {
  return ack.name == name && digest_hex.size() >= kAckDigestDigits &&
         ack.digest == lower(digest_hex.substr(0, kAckDigestDigits));
}

}  // namespace hexnote

#include "dump/dump_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace hexnote {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The two digits of every byte value, so that a byte costs one lookup.
using Digits = std::array<char, 2>;
constexpr std::array<Digits, 256> make_byte_digits() {
  std::array<Digits, 256> digits{};
  for (std::size_t byte = 0; byte < 256; ++byte) digits[byte] = {kDigits[byte >> 4], kDigits[byte & 15]};
  return digits;
}
constexpr std::array<Digits, 256> kByteDigits = make_byte_digits();

// The value of every hex digit; -1 for a character that is none.
constexpr std::array<signed char, 256> make_hex_values() {
  std::array<signed char, 256> values{};
  for (int c = 0; c < 256; ++c) values[c] = -1;
  for (int digit = 0; digit < 16; ++digit) {
    values[static_cast<unsigned char>(kDigits[digit])] = static_cast<signed char>(digit);
    values[static_cast<unsigned char>("0123456789abcdef"[digit])] = static_cast<signed char>(digit);
  }
  return values;
}
constexpr std::array<signed char, 256> kHexValues = make_hex_values();

// What every pair of characters decodes to, indexed by the pair as loaded
// from memory in one piece: the byte in the low 8 bits, and kNotTwoDigits
// set unless both are hex digits. The whole decoding rule in one lookup.
// Filled at start-up, as it is too large for every compiler to compute.
constexpr std::uint16_t kNotTwoDigits = 0x100;
struct PairTable {
  PairTable() {
    for (std::size_t pair = 0; pair < 65536; ++pair) {
      const bool little = std::endian::native == std::endian::little;
      const int high = kHexValues[little ? pair & 255 : pair >> 8];
      const int low = kHexValues[little ? pair >> 8 : pair & 255];
      const int value = high < 0 ? 0 : low < 0 ? high : high * 16 + low;
      entries[pair] = static_cast<std::uint16_t>(value | (high < 0 || low < 0 ? kNotTwoDigits : 0));
    }
  }
  std::uint16_t entries[65536];
};
const PairTable kPairs;

inline char* put_byte(char* out, unsigned char byte) {
  std::memcpy(out, kByteDigits[byte].data(), 2);
  return out + 2;
}

inline std::uint16_t pair_entry(const char* pair) {
  std::uint16_t loaded;
  std::memcpy(&loaded, pair, 2);
  return kPairs.entries[loaded];
}

inline char pair_byte(const char* pair) { return static_cast<char>(pair_entry(pair) & 0xFF); }

}  // namespace

std::string format_begin_line(std::string_view name) {
  std::string line(kBeginPrefix);
  line += '"';
  line += name;
  line += '"';
  return line;
}

std::string format_end_line(std::string_view name) {
  std::string line(kEndPrefix);
  line += '"';
  line += name;
  line += '"';
  return line;
}

std::string format_byte(unsigned char byte) { return std::string(kByteDigits[byte].data(), 2); }

std::size_t encode_data_lines(std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = in + bytes.size();
  char* const start = out;
  while (end - in >= static_cast<std::ptrdiff_t>(kBytesPerLine)) {
    for (std::size_t i = 0; i < kBytesPerLine; ++i) out = put_byte(out, in[i]);
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
    out += kLineEnd.size();
    in += kBytesPerLine;
  }
  if (in != end) {
    while (in != end) out = put_byte(out, *in++);
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
    out += kLineEnd.size();
  }
  return static_cast<std::size_t>(out - start);
}

std::string dump_text(std::string_view name, std::string_view bytes) {
  std::string text = format_begin_line(name);
  text += kLineEnd;
  const std::size_t data_start = text.size();
  text.resize(data_start + encoded_size(bytes.size()));
  encode_data_lines(bytes, text.data() + data_start);
  text += format_end_line(name);
  text += kLineEnd;
  return text;
}

bool is_begin_line(std::string_view line) { return line.starts_with(kBeginPrefix); }

bool is_end_line(std::string_view line) { return line.starts_with(kEndPrefix); }

std::string_view name_from_begin_line(std::string_view line) {
  if (line.size() <= 10) return {};
  return line.substr(9, line.size() - 10);
}

std::size_t decode_data_line(std::string_view line, char* out) {
  const std::size_t length = line.size() < kDigitsPerLine ? line.size() : kDigitsPerLine;
  const std::size_t pairs = length / 2;
  for (std::size_t i = 0; i < pairs; ++i) out[i] = pair_byte(line.data() + 2 * i);
  if (length % 2 == 0) return pairs;
  // A lone last character reads as if a non-digit followed it.
  const char last[2] = {line[length - 1], '\0'};
  out[pairs] = pair_byte(last);
  return pairs + 1;
}

bool decode_full_line(const char* digits, char* out) {
  std::uint16_t seen = 0;
  for (std::size_t i = 0; i < kBytesPerLine; ++i) {
    const std::uint16_t entry = pair_entry(digits + 2 * i);
    seen |= entry;
    out[i] = static_cast<char>(entry & 0xFF);
  }
  return (seen & kNotTwoDigits) == 0;
}

}  // namespace hexnote

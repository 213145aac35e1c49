#include "dump/dump_format.h"

#include <array>
#include <cstring>

namespace hexnote {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The two digits of every byte value, so that a byte costs one lookup.
constexpr std::array<char, 512> make_byte_digits() {
  std::array<char, 512> digits{};
  for (int byte = 0; byte < 256; ++byte) {
    digits[2 * byte] = kDigits[byte >> 4];
    digits[2 * byte + 1] = kDigits[byte & 15];
  }
  return digits;
}
constexpr std::array<char, 512> kByteDigits = make_byte_digits();

constexpr int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte of every pair of characters, indexed by first | second << 8: the
// whole decoding rule in one lookup, without a branch on the hot path.
constexpr std::array<unsigned char, 65536> make_pair_bytes() {
  std::array<unsigned char, 65536> bytes{};
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const int high = hex_value(first);
      const int low = hex_value(second);
      int value = 0;
      if (high >= 0) value = low >= 0 ? high * 16 + low : high;
      bytes[first | second << 8] = static_cast<unsigned char>(value);
    }
  }
  return bytes;
}
constexpr std::array<unsigned char, 65536> kPairBytes = make_pair_bytes();

inline char* put_byte(char* out, unsigned char byte) {
  std::memcpy(out, &kByteDigits[2 * byte], 2);
  return out + 2;
}

inline char pair_byte(unsigned char first, unsigned char second) {
  return static_cast<char>(kPairBytes[first | second << 8]);
}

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

std::string format_byte(unsigned char byte) { return std::string(&kByteDigits[2 * byte], 2); }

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
  const auto* in = reinterpret_cast<const unsigned char*>(line.data());
  if (line.size() >= kDigitsPerLine) {
    for (std::size_t i = 0; i < kBytesPerLine; ++i) out[i] = pair_byte(in[2 * i], in[2 * i + 1]);
    return kBytesPerLine;
  }
  const std::size_t pairs = line.size() / 2;
  for (std::size_t i = 0; i < pairs; ++i) out[i] = pair_byte(in[2 * i], in[2 * i + 1]);
  if (line.size() % 2 == 0) return pairs;
  // A lone last character reads as if a non-digit followed it.
  out[pairs] = pair_byte(in[line.size() - 1], 0);
  return pairs + 1;
}

}  // namespace hexnote

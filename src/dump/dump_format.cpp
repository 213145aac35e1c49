#include "dump/dump_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace hexnote {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The upper-case digit of a value from 0 to 15.
constexpr char digit_of(unsigned nibble) {
  return static_cast<char>(nibble + '0' + (nibble > 9 ? 'A' - '9' - 1 : 0));
}

// Characters of a full data line with its line end.
constexpr std::size_t kFullLineSize = kDigitsPerLine + kLineEnd.size();

// Writes `kLines` full data lines, with their line ends, for the
// kLines * 16 bytes at `in`. Plain arithmetic rather than a table, in loops
// of fixed length (split into nibbles, then one digit each) that g++ and
// clang both turn into vector code at -O2 and -O3. Four lines at a time:
// clang at -O3 unrolls the loops of a single line into slower code.
template <std::size_t kLines>
inline void encode_full_lines(const unsigned char* in, char* out) {
  constexpr std::size_t kBytes = kLines * kBytesPerLine;
  unsigned char nibbles[2 * kBytes];
  for (std::size_t i = 0; i < kBytes; ++i) {
    nibbles[2 * i] = static_cast<unsigned char>(in[i] >> 4);
    nibbles[2 * i + 1] = static_cast<unsigned char>(in[i] & 15);
  }
  for (std::size_t line = 0; line < kLines; ++line) {
    for (std::size_t i = 0; i < kDigitsPerLine; ++i) out[i] = digit_of(nibbles[line * kDigitsPerLine + i]);
    // Two stores rather than a memcpy, which keeps g++ -O3 from a slower
    // version of the loops.
    static_assert(kLineEnd.size() == 2);
    out[kDigitsPerLine] = kLineEnd[0];
    out[kDigitsPerLine + 1] = kLineEnd[1];
    out += kFullLineSize;
  }
}
constexpr std::ptrdiff_t kLinesAtATime = 4;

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
// set unless both are hex digits. The whole decoding rule in one lookup,
// built by the compiler into the program's read-only data.
constexpr std::uint16_t kNotTwoDigits = 0x100;
struct PairTable {
  std::uint16_t entries[65536];
};
constexpr PairTable make_pair_table() {
  const auto index = [](int first, int second) {
    return std::endian::native == std::endian::little ? first | second << 8 : first << 8 | second;
  };
  PairTable table{};
  // Most pairs start with a non-digit: 0. Only the few that start with a
  // digit are worked out one by one, which keeps the compiler's work within
  // its limits for constant evaluation.
  std::fill(std::begin(table.entries), std::end(table.entries), kNotTwoDigits);
  for (int first = 0; first < 256; ++first) {
    const int high = kHexValues[first];
    if (high < 0) continue;
    for (int second = 0; second < 256; ++second) {
      const int low = kHexValues[second];
      table.entries[index(first, second)] =
          static_cast<std::uint16_t>(low < 0 ? high | kNotTwoDigits : high * 16 + low);
    }
  }
  return table;
}
constexpr PairTable kPairs = make_pair_table();

inline std::uint16_t pair_entry(const char* pair) {
  std::uint16_t loaded;
  std::memcpy(&loaded, pair, 2);
  return kPairs.entries[loaded];
}

inline char pair_byte(const char* pair) { return static_cast<char>(pair_entry(pair) & 0xFF); }

std::string marker_line(std::string_view prefix, std::string_view name) {
  std::string line(prefix);
  line += '"';
  line += name;
  line += '"';
  return line;
}

}  // namespace

std::string format_begin_line(std::string_view name) { return marker_line(kBeginPrefix, name); }

std::string format_end_line(std::string_view name) { return marker_line(kEndPrefix, name); }

std::size_t encode_data_lines(std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = in + bytes.size();
  char* const start = out;
  constexpr auto kLine = static_cast<std::ptrdiff_t>(kBytesPerLine);
  for (; end - in >= kLinesAtATime * kLine; in += kLinesAtATime * kLine) {
    encode_full_lines<kLinesAtATime>(in, out);
    out += kLinesAtATime * kFullLineSize;
  }
  for (; end - in >= kLine; in += kLine) {
    encode_full_lines<1>(in, out);
    out += kFullLineSize;
  }
  if (in != end) {
    for (; in != end; ++in) {
      *out++ = digit_of(*in >> 4u);
      *out++ = digit_of(*in & 15u);
    }
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
    out += kLineEnd.size();
  }
  return static_cast<std::size_t>(out - start);
}

bool is_begin_line(std::string_view line) { return line.starts_with(kBeginPrefix); }

bool is_end_line(std::string_view line) { return line.starts_with(kEndPrefix); }

std::string_view name_from_begin_line(std::string_view line) {
  if (line.size() <= kBeginLineFrame) return {};
  return line.substr(kBeginNameStart, line.size() - kBeginLineFrame);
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
  // Spelled out pair by pair: a loop is not unrolled at every optimisation
  // level. The entry is spelled twice so that no store comes between its
  // load and its use: the compiler loads it once.
  const auto decode = [&]<std::size_t... kPair>(std::index_sequence<kPair...>) {
    std::uint16_t seen = 0;
    ((seen |= pair_entry(digits + 2 * kPair),
      out[kPair] = static_cast<char>(pair_entry(digits + 2 * kPair) & 0xFF)),
     ...);
    return seen;
  };
  return (decode(std::make_index_sequence<kBytesPerLine>()) & kNotTwoDigits) == 0;
}

}  // namespace hexnote

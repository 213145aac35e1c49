/*
 * Decodes full data lines and narrows ASCII UTF-16 text in plain C++. Both loops stop at the first
 * line or block they cannot take whole and return how far they came, so the caller can go on from
 * there.
 */
#include "dump/bulk_decode.h"

namespace hexnote {
namespace {

// Copies a block of units when all of them are below 0x80: loops of fixed
// length without an early exit, which compilers turn into vector code.
template <bool kLittleEndian>
bool narrow_ascii_block(const unsigned char* in, char* out) {
  constexpr std::size_t kLow = kLittleEndian ? 0 : 1;
  unsigned char high = 0;
  unsigned char low = 0;
  for (std::size_t i = 0; i < kAsciiBlockUnits; ++i) {
    high |= in[2 * i + 1 - kLow];
    low |= in[2 * i + kLow];
  }
  // One test for the whole block: a nonzero high byte or a low byte of 0x80 or more anywhere
  // refuses it before `out` is written.
  if ((high | (low & 0x80)) != 0) return false;
  for (std::size_t i = 0; i < kAsciiBlockUnits; ++i) out[i] = static_cast<char>(in[2 * i + kLow]);
  return true;
}

template <bool kLittleEndian>
std::size_t narrow_blocks(const char* in, std::size_t units, char* out) {
  std::size_t done = 0;
  // `done` grows by whole blocks only, so the subtraction cannot wrap; of 40 units at most 32 are
  // copied.
  while (units - done >= kAsciiBlockUnits &&
         narrow_ascii_block<kLittleEndian>(reinterpret_cast<const unsigned char*>(in) + 2 * done, out + done)) {
    done += kAsciiBlockUnits;
  }
  return done;
}

}  // namespace

std::size_t decode_full_lines_portable(std::string_view text, char* out, std::size_t& lines) {
  std::size_t taken = 0;
  std::size_t count = 0;
  for (;;) {
    const std::size_t length = full_line_length(text.data() + taken, text.size() - taken);
    // The output place comes from `count`, not `taken`, because input lines are 33 or 34
    // characters long.
    if (length == 0 || !decode_full_line(text.data() + taken, out + count * kBytesPerLine)) break;
    taken += length;
    ++count;
  }
  lines += count;
  return taken;
}

std::size_t narrow_ascii_units_portable(const char* in, std::size_t units, bool little_endian, char* out) {
  return little_endian ? narrow_blocks<true>(in, units, out) : narrow_blocks<false>(in, units, out);
}

}  // namespace hexnote

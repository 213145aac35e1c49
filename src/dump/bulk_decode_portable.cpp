// The bulk loops on processors without a version of their own.
#include "dump/bulk_decode.h"

namespace hexnote {

std::size_t decode_full_lines(std::string_view text, char* out, std::size_t& lines) {
  return decode_full_lines_portable(text, out, lines);
}

std::size_t narrow_ascii_units(const char* in, std::size_t units, bool little_endian, char* out) {
  return narrow_ascii_units_portable(in, units, little_endian, out);
}

}  // namespace hexnote

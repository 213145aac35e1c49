// Arbitrary bytes under an arbitrary name, written as dump text, saved as
// an editor may save it (as it is, in UTF-8 with a byte-order mark, or with
// the name's bytes as Latin-1 in UTF-16 of either byte order), and read back
// as the get run reads it, give exactly those bytes and that name (in
// UTF-16, the name in UTF-8).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/name_rules.h"
#include "dump/dump_format.h"
#include "dump/dump_reader.h"

namespace {

// Each byte of `text` as the UTF-16 unit of the same value.
std::string latin1_in_utf16(std::string_view text, bool little_endian) {
  std::string bytes;
  for (const char c : text) bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// Each byte of `text` as the character of the same value in UTF-8.
std::string latin1_in_utf8(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | byte >> 6);
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// The dump text put mode writes for a file called `name` holding `bytes`,
// from the same parts.
std::string written_dump(std::string_view name, std::string_view bytes) {
  std::string text = hexnote::format_begin_line(name);
  text += hexnote::kLineEnd;
  const std::size_t data_start = text.size();
  text.resize(data_start + hexnote::encoded_size(bytes.size()));
  hexnote::encode_data_lines(bytes, text.data() + data_start);
  text += hexnote::format_end_line(name);
  text += hexnote::kLineEnd;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t piece_size = 1 + data[0] % 97;
  const unsigned saved_as = data[0] / 97;  // 0 to 2
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t name_length = data[1] < rest.size() ? data[1] : rest.size();
  const std::string_view name = rest.substr(0, name_length);
  const std::string_view bytes = rest.substr(name_length);
  // A name no dump may carry (a line end, Ctrl-Z) is never written.
  if (!hexnote::refusal_of_carried_name(name).empty()) return 0;

  std::string text = written_dump(name, bytes);
  std::string expected_name(name);
  if (saved_as == 1) text = "\xEF\xBB\xBF" + text;
  if (saved_as == 2) {
    // With a byte-order mark, or without one when the name is ASCII, as a
    // text of mostly ASCII is told from 8-bit text by its zeros.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool little_endian = data[1] % 2 == 0;
    const std::string mark = ascii && data[1] % 4 < 2 ? "" : little_endian ? "\xFF\xFE" : "\xFE\xFF";
    text = mark + latin1_in_utf16(text, little_endian);
    expected_name = latin1_in_utf8(name);
  }
  hexnote::DumpReader reader;
  std::string read_back;
  std::string out(hexnote::DumpReader::max_decoded_size(piece_size), '\0');
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    read_back.append(out.data(), reader.feed(std::string_view(text).substr(start, piece_size), out.data()));
  }
  read_back.append(out.data(), reader.finish(out.data()));
  if (reader.phase() != hexnote::DumpReader::Phase::kComplete) std::abort();
  if (reader.name() != expected_name) std::abort();
  if (read_back != bytes) std::abort();
  return 0;
}

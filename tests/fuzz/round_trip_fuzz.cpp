// Arbitrary bytes under an arbitrary name, written as dump text and read
// back as the get run reads it, give exactly those bytes and that name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t piece_size = 1 + data[0] % 97;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t name_length = data[1] < rest.size() ? data[1] : rest.size();
  const std::string_view name = rest.substr(0, name_length);
  const std::string_view bytes = rest.substr(name_length);
  // A line end or Ctrl-Z cannot stand in a name that is to come back whole.
  if (name.find_first_of("\n\x1a") != std::string_view::npos) return 0;

  const std::string text = hexnote::dump_text(name, bytes);
  hexnote::DumpReader reader;
  std::string read_back;
  std::string out(hexnote::DumpReader::max_decoded_size(piece_size), '\0');
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    read_back.append(out.data(), reader.feed(std::string_view(text).substr(start, piece_size), out.data()));
  }
  read_back.append(out.data(), reader.finish(out.data()));
  if (reader.phase() != hexnote::DumpReader::Phase::kComplete) std::abort();
  if (reader.name() != name) std::abort();
  if (read_back != bytes) std::abort();
  return 0;
}

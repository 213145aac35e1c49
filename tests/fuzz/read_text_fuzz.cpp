// Arbitrary bytes as the text saved in the editor, read as the get run reads
// it, with the rebuilt bytes kept in memory. Nothing may crash or hang,
// decoding stays within the room it was given, the memory held for a line
// stays bounded, and where the pieces of the text end changes nothing: not
// the text its encoding gives, not the bytes, not the name, not the damage
// reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/text_encoding.h"
#include "dump/text_lines.h"

namespace {

struct Result {
  hexnote::DumpReader::Phase phase;
  std::string name;
  std::string bytes;
  std::string damage;
};

void check(bool condition) {
  if (!condition) std::abort();
}

Result read_text(std::string_view text, std::size_t piece_size) {
  hexnote::DumpReader reader;
  Result result;
  std::string out(hexnote::DumpReader::max_decoded_size(piece_size), '\0');
  for (std::size_t start = 0; start < text.size() && !reader.text_ended() && !reader.finished();
       start += piece_size) {
    const std::string_view piece = text.substr(start, piece_size);
    const std::size_t count = reader.feed(piece, out.data());
    check(count <= hexnote::DumpReader::max_decoded_size(piece.size()));
    // The get run writes out what each piece gave and keeps nothing of it.
    result.bytes.append(out.data(), count);
  }
  const std::size_t count = reader.finish(out.data());
  check(count <= hexnote::DumpReader::max_decoded_size(0));
  result.bytes.append(out.data(), count);
  result.phase = reader.phase();
  result.name = reader.name();
  result.damage = reader.damage().summary();
  return result;
}

// Every dump of the text, as read with `repairs` (of the one at line
// `begin_line` only, where not 0): what each gave, its name and how it
// ended, one after another; checks the bound of each read.
std::string read_all(std::string_view text, std::size_t piece_size, unsigned repairs, std::uint64_t begin_line,
                     std::uint64_t* first_begin_line) {
  hexnote::DumpReader reader = repairs == hexnote::kNoRepair && begin_line == 0
                                   ? hexnote::DumpReader()
                                   : hexnote::DumpReader(repairs, begin_line);
  std::string out(hexnote::DumpReader::max_decoded_size(piece_size), '\0');
  std::string dumps;
  std::size_t start = 0;
  std::string_view piece;
  for (std::size_t steps = 0;; ++steps) {
    // Each step takes text, decodes a line, or ends a dump.
    check(steps <= 4 * text.size() + 16);
    if (piece.empty() && !reader.holds_text() && start < text.size()) {
      piece = text.substr(start, piece_size);
      start += piece.size();
    }
    const bool at_end = piece.empty() && !reader.holds_text() && start >= text.size();
    const std::size_t count = at_end ? reader.finish(out.data()) : reader.read(piece, out.data());
    // What one call decodes comes from one piece, or from the text's end.
    check(count <= hexnote::DumpReader::max_decoded_size(at_end ? 0 : piece_size));
    dumps.append(out.data(), count);
    if (!reader.dump_ended()) continue;
    if (reader.phase() != hexnote::DumpReader::Phase::kSeekingBegin) {
      if (first_begin_line != nullptr && *first_begin_line == 0) *first_begin_line = reader.begin_line();
      dumps += "|" + std::to_string(static_cast<int>(reader.phase())) + "|" + reader.name() + "|" +
               std::to_string(static_cast<int>(reader.facts().state())) + "|";
    }
    if (begin_line != 0 || !reader.next_dump()) break;
  }
  return dumps;
}

// Cuts the text into lines, checking how much of a line is ever held.
void check_line_memory(std::string_view text, std::size_t piece_size) {
  hexnote::TextLines lines;
  const auto take = [](std::string_view line) { check(line.size() <= (1u << 20)); };
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    lines.feed(text.substr(start, piece_size), take);
    check(lines.held() <= hexnote::TextLines::kMaxKeptMarkerLine);
  }
  lines.finish(take);
}

// The text its encoding gives, with each problem met after the text before it.
std::string decode(std::string_view raw, std::size_t piece_size) {
  hexnote::TextDecoder decoder;
  std::string room(hexnote::TextDecoder::kRoomSize, '\0');
  std::string text;
  const auto take = [&](const hexnote::TextDecoder::Part& part) {
    text += part.text;
    if (!part.problem.empty()) {
      check(part.text.ends_with("\xEF\xBF\xBD"));
      text += '|';
      text += part.problem;
    }
  };
  for (std::size_t start = 0; start < raw.size(); start += piece_size) {
    std::string_view piece = raw.substr(start, piece_size);
    while (!piece.empty()) take(decoder.next(piece, room.data()));
  }
  for (auto part = decoder.finish(room.data()); !part.text.empty(); part = decoder.finish(room.data())) take(part);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece_size = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Result whole = read_text(text, text.size() + 1);
  const Result pieces = read_text(text, piece_size);
  check_line_memory(text, piece_size);
  check(decode(text, text.size() + 1) == decode(text, piece_size));
  check(whole.phase == pieces.phase);
  check(whole.bytes == pieces.bytes);
  // All the dumps, and each reading that undoes damage of the first, read
  // the same wherever the pieces end.
  std::uint64_t begin_line = 0;
  const std::string all = read_all(text, text.size() + 1, hexnote::kNoRepair, 0, &begin_line);
  check(all == read_all(text, piece_size, hexnote::kNoRepair, 0, nullptr));
  if (begin_line != 0) {
    const unsigned repairs = 1 + data[0] / 64 % 15;
    const std::string repaired = read_all(text, text.size() + 1, repairs, begin_line, nullptr);
    if (whole.name.size() <= hexnote::kMaxNameLength) {
      check(repaired == read_all(text, piece_size, repairs, begin_line, nullptr));
    }
  }
  // A Begin line longer than is kept has a name too long to be used either way.
  if (whole.name.size() <= hexnote::kMaxNameLength) {
    check(whole.name == pieces.name);
    check(whole.damage == pieces.damage);
  }
  return 0;
}

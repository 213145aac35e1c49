// Finding the first dump in pasted text and decoding its data lines.
#ifndef HEXNOTE_DUMP_DUMP_READER_H_
#define HEXNOTE_DUMP_DUMP_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dump/damage_check.h"
#include "dump/dump_format.h"
#include "dump/text_encoding.h"
#include "dump/text_lines.h"

namespace hexnote {

// Reads the first dump of a text handed over piece by piece, in any encoding
// TextDecoder reads, cutting it into lines as TextLines does. Lines before its
// Begin line are skipped; every line after it up to its End line is a data
// line; what follows the End line is not read. The Begin and End lines are
// read in the forms that text changed on its way gives them (see
// read_marker_line); a quoted Begin line's quoting is taken off every line
// after it. Never fails: what it met is its phase, and the damage check
// says which lines of the dump did not look as a writer makes them.
class DumpReader {
 public:
  enum class Phase {
    kSeekingBegin,  // no Begin line yet
    kInData,        // past the Begin line, no End line yet
    kComplete,      // the End line was met
    kCutOff,        // another Begin line came before the End line
  };

  // Bytes that feed() may decode from a piece of `size` bytes: fewer than
  // half its characters, of which UTF-16 gives up to 1.5 a byte, plus the
  // start of the text held back to find its encoding and a line begun
  // earlier.
  static constexpr std::size_t max_decoded_size(std::size_t size) {
    return size + kEncodingSniffSize + 2 * kBytesPerLine;
  }

  // Reads the next piece of the text. The bytes of the data lines it
  // completes go to `out`, which must hold max_decoded_size(piece.size());
  // returns how many. Reads nothing once finished or once the text ended.
  std::size_t feed(std::string_view piece, char* out);

  // Ends the text; a last data line without LF decodes into `out`, which
  // must hold max_decoded_size(0). Returns how many bytes it wrote.
  std::size_t finish(char* out);

  Phase phase() const { return phase_; }
  bool finished() const { return phase_ == Phase::kComplete || phase_ == Phase::kCutOff; }

  // Whether the text has ended: finish() was called or byte 26 was met.
  bool text_ended() const { return lines_.ended(); }

  // The name the Begin line carries; empty before it was met.
  const std::string& name() const { return name_; }

  // The damaged lines met so far, from the Begin line to the End line.
  const DamageCheck& damage() const { return damage_; }

  // The encoding the text was read in; kUnknown until it is known.
  TextEncoding encoding() const { return decoder_.encoding(); }

  // The first line read that is not valid in the text's encoding, anywhere
  // in the text, and what is wrong with it; 0 and empty while there is none.
  std::uint64_t invalid_line() const { return first_invalid_line_; }
  std::string_view invalid_problem() const { return first_invalid_problem_; }

 private:
  // Reads a part of the decoded text.
  void take_part(const TextDecoder::Part& part);
  void take_text(std::string_view text);
  void take_line(std::string_view line);
  // Decodes the clean data lines of 32 digits at the start of `piece`, the
  // common case, without cutting lines one by one; returns the characters
  // taken.
  std::size_t take_full_lines(std::string_view piece);

  Phase phase_ = Phase::kSeekingBegin;
  std::string name_;
  TextLines lines_;
  std::uint64_t line_number_ = 0;  // of the line taken last, counted from 1
  DamageCheck damage_;
  char* out_ = nullptr;  // where the next decoded byte goes
  TextDecoder decoder_;
  std::unique_ptr<char[]> room_;  // TextDecoder::kRoomSize bytes
  // The line in progress when it holds text not valid in the encoding.
  std::uint64_t invalid_line_ = 0;
  std::string_view invalid_problem_;
  std::uint64_t first_invalid_line_ = 0;
  std::string_view first_invalid_problem_;
  // The last line read as a marker line, as its writer meant it.
  std::string marker_;
  // The quoting of the Begin line, taken off the lines of its dump.
  std::string quoting_;
};

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DUMP_READER_H_

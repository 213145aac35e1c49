// Finding the first dump in a text and decoding its data lines.
#ifndef HEXNOTE_DUMP_DUMP_READER_H_
#define HEXNOTE_DUMP_DUMP_READER_H_

#include <string>
#include <string_view>

namespace hexnote {

// Reads the first dump of a text, line by line. Lines before its Begin line
// are skipped; every line after it up to its End line is a data line; what
// follows the End line is ignored. Never fails: what it met is its phase.
class DumpReader {
 public:
  enum class Phase {
    kSeekingBegin,  // no Begin line yet
    kInData,        // past the Begin line, no End line yet
    kComplete,      // the End line was met
    kCutOff,        // another Begin line came before the End line
  };

  // Takes the next line; a data line of the dump appends its bytes to `bytes`.
  void take_line(std::string_view line, std::string& bytes);

  Phase phase() const { return phase_; }
  bool finished() const { return phase_ == Phase::kComplete || phase_ == Phase::kCutOff; }

  // The name the Begin line carries; empty before it was met.
  const std::string& name() const { return name_; }

 private:
  Phase phase_ = Phase::kSeekingBegin;
  std::string name_;
};

// How many bytes of a text's start foreign_encoding looks at.
inline constexpr std::size_t kEncodingSniffSize = 64;

// Names the encoding that the start of a text shows when it was saved as
// something other than 8-bit text ("UTF-8 with a byte-order mark",
// "UTF-16"); empty when it shows none.
std::string_view foreign_encoding(std::string_view text_start);

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DUMP_READER_H_

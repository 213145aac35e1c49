// Finding the dumps in pasted text, one after another, and decoding their
// data lines and the facts after their End lines.
#ifndef HEXNOTE_DUMP_DUMP_READER_H_
#define HEXNOTE_DUMP_DUMP_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dump/damage_check.h"
#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "dump/text_encoding.h"
#include "dump/text_lines.h"

namespace hexnote {

// Ways of reading a text that undo damage it took on its way, tried when
// the bytes read as they are do not match the dump's facts. They combine.
enum Repair : unsigned {
  kNoRepair = 0,
  kBlanksDropped = 1,     // blanks and tabs before and after every line dropped
  kJoinedLinesSplit = 2,  // a data line longer than 32 digits read as lines of 32, and
                          // an End line joined to the last data line taken apart
  kQuotingDropped = 4,    // a run of '>', '|', blanks and tabs before every line dropped
  kShownCrDropped = 8,    // a "^M" (an editor's picture of a CR) ending a line dropped
};

// Reads the dumps of a text handed over piece by piece, in any encoding
// TextDecoder reads, cutting it into lines as TextLines does. Lines before
// a Begin line are skipped; every line after it up to its End line is a
// data line; the fact lines after the End line are its facts. The dump
// ends where its facts end, where another Begin line comes before its End
// line, or where the text ends; then the reader stops until next_dump().
// The Begin, End and fact lines are read in the forms that text changed on
// its way gives them (see read_marker_line); a quoted Begin line's quoting
// is taken off every line of its dump after it. Never fails: what it met is its phase, and the damage check says which
// lines of the dump did not look as a writer makes them.
class DumpReader {
 public:
  enum class Phase {
    kSeekingBegin,  // no Begin line yet
    kInData,        // past the Begin line, no End line yet
    kComplete,      // the End line was met (and the facts after it are read)
    kCutOff,        // another Begin line came before the End line
  };

  // Longest joined line that kJoinedLinesSplit splits where it spans pieces
  // of the text: 128 data lines that lost their line breaks.
  static constexpr std::size_t kMaxJoinedLine = 128 * kDigitsPerLine + 2;

  // Bytes that read() and feed() may decode from a piece of `size` bytes:
  // fewer than half its characters, of which UTF-16 gives up to 1.5 a byte,
  // plus the start of the text held back to find its encoding and a line
  // begun earlier (a joined one, with kJoinedLinesSplit).
  static constexpr std::size_t max_decoded_size(std::size_t size) {
    return size + kEncodingSniffSize + kMaxJoinedLine / 2;
  }

  // A reader that reads the text as it is.
  DumpReader() = default;
  // A reader of the one dump whose Begin line is line `begin_line` of the
  // text (as the reader without repairs counts lines), read with `repairs`.
  DumpReader(unsigned repairs, std::uint64_t begin_line);

  // Reads from the start of `piece`, removing what it took, until it is
  // used up or the dump ends. The bytes of the data lines it completes go
  // to `out`, which must hold max_decoded_size(piece.size()); returns how
  // many. The reader may keep a view of the piece's bytes: until
  // holds_text() is false, call again with the rest before reading more
  // into the same memory.
  std::size_t read(std::string_view& piece, char* out);

  // Reads the piece as read() does, for a caller that reads only the first
  // dump: what follows its end is dropped.
  std::size_t feed(std::string_view piece, char* out) { return read(piece, out); }

  // Ends the text; a last data line without LF decodes into `out`, which
  // must hold max_decoded_size(0) bytes. Returns how many bytes it wrote.
  // Call again after next_dump() while dumps follow.
  std::size_t finish(char* out);

  // Whether text taken from a piece waits to be read.
  bool holds_text() const { return !rest_.empty(); }

  // Whether the current dump has ended (the text's end included); nothing
  // more is read until next_dump().
  bool dump_ended() const { return dump_ended_ || lines_.ended(); }
  bool finished() const { return dump_ended(); }

  // Forgets the dump that ended and goes on to the next one. Returns false
  // when the text ended and no dump follows.
  bool next_dump();

  Phase phase() const { return phase_; }

  // Whether the text has ended: finish() was called or byte 26 was met.
  bool text_ended() const { return lines_.ended(); }

  // The name the Begin line carries; empty before it was met.
  const std::string& name() const { return name_; }

  // The number of the dump's Begin line in the text, counted from 1; 0
  // before it was met.
  std::uint64_t begin_line() const { return begin_line_; }

  // The facts after the End line. Where the dump is cut off, the fact
  // lines met among its data lines, as a repair that finds the End line
  // in them may read them.
  const DumpFacts& facts() const { return phase_ == Phase::kComplete ? facts_ : facts_in_data_; }

  // The damaged lines met so far, from the Begin line to the End line.
  const DamageCheck& damage() const { return damage_; }

  // The encoding the text was read in; kUnknown until it is known.
  TextEncoding encoding() const { return decoder_.encoding(); }

  // The first line read that is not valid in the text's encoding, anywhere
  // in the text, and what is wrong with it; 0 and empty while there is none.
  std::uint64_t invalid_line() const { return first_invalid_line_; }
  std::string_view invalid_problem() const { return first_invalid_problem_; }

 private:
  // Reads what is left of the part decoded last.
  void take_rest();
  void take_text(std::string_view& piece);
  void take_line(std::string_view line);
  // Takes a line of the dump, without its quoting; `marker` is the line as
  // its writer meant it when it is a marker line, else empty; `raw` is the
  // line with its quoting.
  void take_dump_line(std::string_view line, std::string_view marker, std::string_view raw, std::string_view invalid);
  void take_data_line(std::string_view line, std::string_view invalid);
  // Starts a dump at the Begin line `marker` quoted with `quoting`.
  void begin_dump(std::string_view marker, std::string_view quoting, std::uint64_t number, std::string_view invalid);
  // Ends the dump; a Begin line (`raw`, as it stands in the text) that
  // ended it is kept for the next one.
  void end_dump(std::string_view raw);
  // `line` as the repairs read it.
  std::string_view repaired(std::string_view line) const;
  // Decodes the clean data lines of 32 digits at the start of `piece`, the
  // common case, without cutting lines one by one; returns the characters
  // taken.
  std::size_t take_full_lines(std::string_view piece);

  // The dump being read.
  Phase phase_ = Phase::kSeekingBegin;
  std::string name_;
  std::uint64_t begin_line_ = 0;
  DamageCheck damage_;
  DumpFacts facts_;
  DumpFacts facts_in_data_;
  bool dump_ended_ = false;
  // The quoting of the Begin line, taken off the lines of its dump.
  std::string quoting_;
  // The Begin line that ended the dump before, for the next one, as meant,
  // and its quoting.
  bool has_next_begin_ = false;
  std::string next_begin_;
  std::string next_quoting_;
  std::uint64_t next_begin_number_ = 0;

  unsigned repairs_ = kNoRepair;
  std::uint64_t only_begin_line_ = 0;  // 0: any

  TextLines lines_;
  std::uint64_t line_number_ = 0;  // of the line taken last, counted from 1
  char* out_ = nullptr;  // where the next decoded byte goes
  TextDecoder decoder_;
  bool decoder_finished_ = false;
  std::unique_ptr<char[]> room_;  // TextDecoder::kRoomSize bytes
  // What is left of the part decoded last; when it has a problem, the last
  // character of the part stands for text not valid in the encoding.
  std::string_view rest_;
  std::string_view rest_problem_;
  // The line in progress when it holds text not valid in the encoding.
  std::uint64_t invalid_line_ = 0;
  std::string_view invalid_problem_;
  std::uint64_t first_invalid_line_ = 0;
  std::string_view first_invalid_problem_;
  // The last line read as a marker line, as its writer meant it.
  std::string marker_;
};

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DUMP_READER_H_

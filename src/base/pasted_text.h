// A dump text as a terminal gives it when it is pasted: where it ends
// without an end of input (after the End line and the fact lines that
// follow it), how long a pause in the input ends it, and without the marks
// of bracketed paste. Pure.
#ifndef HEXNOTE_BASE_PASTED_TEXT_H_
#define HEXNOTE_BASE_PASTED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

// The pauses that end a pasted text, in milliseconds. A terminal gives a
// paste in bursts milliseconds apart, a slow link in bursts up to seconds
// apart.
// After complete facts: only another dump's Begin line coming right after
// them (several dumps pasted as one text) keeps the text going.
inline constexpr int kPauseAfterCompleteFactsMs = 200;
// After an End line followed by no fact line this reader knows: a dump
// written before there were facts.
inline constexpr int kPauseAfterFactlessEndMs = 500;
// Inside a fact line, or while facts the dump has begun to give are still
// missing: the rest is on its way.
inline constexpr int kPauseInsideFactsMs = 5000;

class PastedText {
 public:
  // Takes `bytes` as they came from the terminal and appends to `text`
  // what belongs to the pasted text: all but the bracketed paste marks
  // (ESC [ 200 ~ and ESC [ 201 ~, also when cut between two calls), and
  // nothing once the text has ended.
  void take(std::string_view bytes, std::string& text);

  // Whether the text has ended: at the first line after the End line and
  // its facts that does not start with "--" (a "--Begin" line starts
  // another dump), or at Ctrl+D (byte 4). Line ends come as LF, one for a
  // run of CR and LF: a terminal pastes CR LF as CR or as CR CR.
  bool ended() const { return phase_ == Phase::kEnded; }

  // How long a pause in the input, from here, ends the text, in
  // milliseconds; -1 where none does (before the End line, where only
  // Ctrl+D or the facts end it). The facts are complete with the size and
  // the SHA-256, and for a part (a dump whose name ends in a part number,
  // or that has a --Part or --Whole line) with its --Part and --Whole
  // lines too.
  int pause_ending_ms() const;

 private:
  enum class Phase { kDump, kFacts, kEnded };
  // The fact lines that make the facts complete, as bits.
  enum Fact : unsigned { kSize = 1, kSha256 = 2, kPart = 4, kWhole = 8 };

  // One byte of the text proper.
  void take_byte(char byte, std::string& text);
  // Decides on the line begun, once `line_` shows what it is.
  void classify_line();
  // Notes what the line ended tells: the name of a Begin line, a fact.
  void end_line();

  Phase phase_ = Phase::kDump;
  bool at_line_start_ = true;
  bool classified_ = false;  // the line's start has been looked at
  bool decided_ = false;     // the line is known to belong to the text
  bool begin_line_ = false;  // the line is a Begin line
  unsigned line_fact_ = 0;   // the fact the line gives, once it has ended
  unsigned facts_ = 0;       // the facts of the dump's fact lines so far
  bool part_ = false;        // the dump's Begin line names a part
  std::string line_;  // the start of the current line, without its indent
  std::string tail_;  // the end of the current line so far
  std::string held_;  // what of the current line is not yet in the text
  std::string mark_;  // what may be the start of a bracketed paste mark
};

}  // namespace hexnote

#endif  // HEXNOTE_BASE_PASTED_TEXT_H_

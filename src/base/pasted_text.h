// A dump text as a terminal gives it when it is pasted: where it ends
// without an end of input (after the End line and the fact lines that
// follow it), and without the marks of bracketed paste. Pure.
#ifndef HEXNOTE_BASE_PASTED_TEXT_H_
#define HEXNOTE_BASE_PASTED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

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

  // Whether the text may end here: after the End line and its facts so
  // far, at a line end, where a pause in the input ends it.
  bool may_end() const { return phase_ == Phase::kFacts && at_line_start_; }

 private:
  enum class Phase { kDump, kFacts, kEnded };

  // One byte of the text proper.
  void take_byte(char byte, std::string& text);
  // Decides on the line begun, once `line_` shows what it is.
  void classify_line();

  Phase phase_ = Phase::kDump;
  bool at_line_start_ = true;
  bool classified_ = false;  // the line's start has been looked at
  bool decided_ = false;     // the line is known to belong to the text
  std::string line_;  // the start of the current line, without its indent
  std::string held_;  // what of the current line is not yet in the text
  std::string mark_;  // what may be the start of a bracketed paste mark
};

}  // namespace hexnote

#endif  // HEXNOTE_BASE_PASTED_TEXT_H_

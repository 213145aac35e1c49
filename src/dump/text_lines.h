// Cutting the text that comes back from the editor into lines.
#ifndef HEXNOTE_DUMP_TEXT_LINES_H_
#define HEXNOTE_DUMP_TEXT_LINES_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "dump/dump_format.h"
#include "dump/marker_line_forms.h"

namespace hexnote {

// Cuts a text, handed over piece by piece, into lines, the same on every
// platform: a line ends at LF, CR LF, CR CR LF, or a CR that none of these
// starts (as old Mac files and some terminals' pastes end lines); the last
// line may end without any; byte 26 ends the text. Nothing is trimmed or
// decoded. A line ends at its first CR, and what follows decides only how
// many empty lines come after it, so where the pieces end changes nothing.
//
// A line that spans pieces is kept only as far as a reader of lines looks:
// its first kKeptPrefix characters (and the quoting set by
// keep_quoting_too), or up to kMaxKeptMarkerLine of a line that may be a
// marker line, so memory stays bounded whatever the text holds.
class TextLines {
 public:
  static constexpr std::size_t kKeptPrefix = kDigitsPerLine + 2;
  // One more than a Begin line with a name of kMaxNameLength needs in any
  // of the forms that text changed on its way gives it: a shortened Begin
  // line carries a name that is too long, as the whole line does.
  static constexpr std::size_t kMaxKeptMarkerLine = kMaxNameLength + kBeginLineFrame + 1 + kMaxMarkerLineForms;

  // Cuts `piece`, the next part of the text, calling on_line(std::string_view)
  // for each line it completes. Ignored once the text has ended.
  template <class OnLine>
  void feed(std::string_view piece, OnLine&& on_line);

  // Takes `piece`, cut as length_with_line_end cuts (a line end only as its
  // last character), completing at most one line (or an empty one that a
  // run of CRs gives); returns how many characters it took, all or, after a
  // CR, only the first. `piece` must not be empty nor hold byte 26 (see
  // cut_at_text_end), and the text must not have ended.
  template <class OnLine>
  std::size_t feed_line(std::string_view piece, OnLine&& on_line);

  // Cuts `piece` before a byte 26 in it; returns whether it held one.
  static bool cut_at_text_end(std::string_view& piece) {
    if (piece.empty()) return false;
    const void* stop = std::memchr(piece.data(), 26, piece.size());
    if (stop == nullptr) return false;
    piece = piece.substr(0, static_cast<std::size_t>(static_cast<const char*>(stop) - piece.data()));
    return true;
  }

  // The length of the line at the start of `text` with its first CR or LF;
  // the size of `text` when it holds none.
  static std::size_t length_with_line_end(std::string_view text) {
    // memchr in blocks, so that a text whose lines end in CR alone is not
    // searched to its end for an LF at every line: a byte loop in its place
    // took 0.08 instructions a rebuilt byte more from UTF-16 (callgrind).
    constexpr std::size_t kBlock = 64;
    for (std::size_t start = 0; start < text.size(); start += kBlock) {
      const char* const block = text.data() + start;
      const std::size_t size = text.size() - start < kBlock ? text.size() - start : kBlock;
      const void* const lf = std::memchr(block, '\n', size);
      const std::size_t before_lf = lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - block);
      if (const void* const cr = std::memchr(block, '\r', before_lf); cr != nullptr) {
        return start + static_cast<std::size_t>(static_cast<const char*>(cr) - block) + 1;
      }
      if (lf != nullptr) return start + before_lf + 1;
    }
    return text.size();
  }

  // Ends the text, handing over its last line if that had no line end.
  template <class OnLine>
  void finish(OnLine&& on_line);

  // Whether the text has ended: finish() was called or byte 26 was met.
  bool ended() const { return ended_; }

  // How much of an unfinished line is held: at most kMaxKeptMarkerLine.
  std::size_t held() const { return pending_.size(); }

  // Whether the next character starts a line: no line is in progress and
  // no CR waits for what follows it.
  bool at_line_start() const { return pending_.empty() && crs_ == 0; }

  // Keeps `size` characters more of every line from now on, for a text
  // whose lines carry quoting of that size (at most kMaxQuoting).
  void keep_quoting_too(std::size_t size) {
    if (kept_prefix_ < kKeptPrefix + size) kept_prefix_ = kKeptPrefix + size;
  }

  // Keeps `size` characters (at most kMaxKeptMarkerLine) of every line from
  // now on, for a reader that looks further into a line.
  void keep_lines_of(std::size_t size) { kept_prefix_ = size; }

 private:
  void keep(std::string_view part);

  std::string pending_;  // the kept part of a line begun in an earlier piece
  bool ended_ = false;
  // The CRs that ended the last line, while what follows them is not known:
  // 1 after one, 2 after two or more.
  int crs_ = 0;
  std::size_t kept_prefix_ = kKeptPrefix;
};

inline void TextLines::keep(std::string_view part) {
  const auto take = [&](std::size_t limit) {
    if (pending_.size() >= limit) return;
    const std::size_t count = part.size() < limit - pending_.size() ? part.size() : limit - pending_.size();
    pending_.append(part.data(), count);
    part.remove_prefix(count);
  };
  // The prefix every line keeps shows whether it may be a marker line or
  // a fact line, kept longer: the End line is compared with the Begin
  // line, and a fact is read whole.
  take(kept_prefix_);
  if (may_be_marker_line(pending_)) take(kMaxKeptMarkerLine);
}

template <class OnLine>
std::size_t TextLines::feed_line(std::string_view piece, OnLine&& on_line) {
  if (crs_ != 0) {
    // CR LF and CR CR LF end one line; each CR more ends an empty one.
    if (piece[0] == '\n') {
      crs_ = 0;
      return 1;
    }
    if (piece[0] == '\r') {
      if (crs_ == 2) on_line(std::string_view());
      crs_ = 2;
      return 1;
    }
    if (crs_ == 2) on_line(std::string_view());
    crs_ = 0;
  }
  const std::size_t length = piece.size();
  const char last = piece[length - 1];
  if (last != '\n' && last != '\r') {
    keep(piece);
    return length;
  }
  if (pending_.empty()) {
    on_line(piece.substr(0, length - 1));
  } else {
    keep(piece.substr(0, length - 1));
    on_line(std::string_view(pending_));
    pending_.clear();
  }
  if (last == '\r') crs_ = 1;
  return length;
}

template <class OnLine>
void TextLines::feed(std::string_view piece, OnLine&& on_line) {
  if (ended_) return;
  const bool text_ends = cut_at_text_end(piece);
  while (!piece.empty()) {
    std::string_view line = piece.substr(0, length_with_line_end(piece));
    piece.remove_prefix(line.size());
    while (!line.empty()) line.remove_prefix(feed_line(line, on_line));
  }
  if (text_ends) finish(on_line);
}

template <class OnLine>
void TextLines::finish(OnLine&& on_line) {
  if (ended_) return;
  ended_ = true;
  if (crs_ == 2) on_line(std::string_view());
  crs_ = 0;
  if (pending_.empty()) return;
  on_line(std::string_view(pending_));
  pending_.clear();
}

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_TEXT_LINES_H_

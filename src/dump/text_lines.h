// Cutting the text that comes back from the editor into lines.
#ifndef HEXNOTE_DUMP_TEXT_LINES_H_
#define HEXNOTE_DUMP_TEXT_LINES_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "dump/dump_format.h"

namespace hexnote {

// Cuts a text, handed over piece by piece, into lines, the same on every
// platform: a line ends at LF and up to two CRs directly before the LF are not
// part of it; the last line may end without LF, and a single CR ending the
// text is dropped; byte 26 ends the text. Nothing is trimmed or decoded.
//
// A line that spans pieces is kept only as far as a reader of lines looks:
// its first kKeptPrefix characters, or up to kMaxKeptMarkerLine of a Begin
// or End line, so memory stays bounded whatever the text holds. Such a
// shortened line is handed over without removing CRs from its end.
class TextLines {
 public:
  static constexpr std::size_t kKeptPrefix = kDigitsPerLine + 2;
  // One more than a name of kMaxNameLength needs, and the two CRs that may
  // end its line: a shortened Begin line carries a name that is too long,
  // as the whole line does.
  static constexpr std::size_t kMaxKeptMarkerLine = kMaxNameLength + 13;

  // Cuts `piece`, the next part of the text, calling on_line(std::string_view)
  // for each line it completes. Ignored once the text has ended.
  template <class OnLine>
  void feed(std::string_view piece, OnLine&& on_line);

  // Takes `piece` up to and including its first LF, completing at most one
  // line; returns how many characters it took. `piece` must not hold byte 26
  // (see cut_at_text_end), and the text must not have ended.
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

  // Ends the text, handing over its last line if that had no LF.
  template <class OnLine>
  void finish(OnLine&& on_line);

  // Whether the text has ended: finish() was called or byte 26 was met.
  bool ended() const { return ended_; }

  // How much of an unfinished line is held: at most kMaxKeptMarkerLine.
  std::size_t held() const { return pending_.size(); }

  // Keeps `size` characters (at most kMaxKeptMarkerLine) of every line from
  // now on, for a reader that looks further into a line.
  void keep_lines_of(std::size_t size) { kept_prefix_ = size; }

 private:
  void keep(std::string_view part);
  std::string_view pending_line(std::size_t max_crs) const;

  std::string pending_;  // the kept part of a line begun in an earlier piece
  bool cut_ = false;     // pending_ is only the start of its line
  bool ended_ = false;
  std::size_t kept_prefix_ = kKeptPrefix;
};

// Drops up to `max_crs` CRs from the end of `line`.
inline std::string_view without_crs(std::string_view line, std::size_t max_crs) {
  for (std::size_t i = 0; i < max_crs && !line.empty() && line.back() == '\r'; ++i) {
    line.remove_suffix(1);
  }
  return line;
}

inline void TextLines::keep(std::string_view part) {
  const auto take = [&](std::size_t limit) {
    if (pending_.size() >= limit) return;
    const std::size_t count = part.size() < limit - pending_.size() ? part.size() : limit - pending_.size();
    pending_.append(part.data(), count);
    part.remove_prefix(count);
  };
  // The prefix every line keeps shows whether it is a marker line or a
  // fact line, kept longer: the End line is compared with the Begin line,
  // and a fact is read whole.
  take(kept_prefix_);
  if (pending_.starts_with("--")) take(kMaxKeptMarkerLine);
  if (!part.empty()) cut_ = true;
}

inline std::string_view TextLines::pending_line(std::size_t max_crs) const {
  return cut_ ? std::string_view(pending_) : without_crs(pending_, max_crs);
}

template <class OnLine>
std::size_t TextLines::feed_line(std::string_view piece, OnLine&& on_line) {
  const void* lf = std::memchr(piece.data(), '\n', piece.size());
  if (lf == nullptr) {
    keep(piece);
    return piece.size();
  }
  const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - piece.data());
  if (pending_.empty()) {
    on_line(without_crs(piece.substr(0, length), 2));
  } else {
    keep(piece.substr(0, length));
    on_line(pending_line(2));
    pending_.clear();
    cut_ = false;
  }
  return length + 1;
}

template <class OnLine>
void TextLines::feed(std::string_view piece, OnLine&& on_line) {
  if (ended_) return;
  const bool text_ends = cut_at_text_end(piece);
  while (!piece.empty()) piece.remove_prefix(feed_line(piece, on_line));
  if (text_ends) finish(on_line);
}

template <class OnLine>
void TextLines::finish(OnLine&& on_line) {
  if (ended_) return;
  ended_ = true;
  if (pending_.empty()) return;
  on_line(pending_line(1));
  pending_.clear();
  cut_ = false;
}

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_TEXT_LINES_H_

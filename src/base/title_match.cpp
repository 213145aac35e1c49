#include "base/title_match.h"

#include <cstddef>

#include "base/ascii.h"

namespace hexnote {
namespace {

// A character that may continue a file name next to the one looked for:
// letters and digits of any script (every byte outside ASCII counts) and
// the punctuation names are commonly made of. Blanks, folder separators,
// quotation marks, brackets and "*" or ":" end a name in a title.
bool continues_name(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("._-~$#@!%&+=^`").find(c) != std::string_view::npos;
}

// Whether `word` stands at `at` in `title`, in any case, as a word of its own.
bool word_at(std::string_view title, std::size_t at, std::string_view word) {
  if (at + word.size() > title.size()) return false;
  if (!equals_ignoring_ascii_case(title.substr(at, word.size()), word)) return false;
  if (at > 0 && continues_name(title[at - 1])) return false;
  const std::size_t end = at + word.size();
  return end == title.size() || !continues_name(title[end]);
}

}  // namespace

bool title_shows_file(std::string_view title, std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::string_view stem = file_name.substr(0, dot == 0 ? file_name.size() : dot);
  if (stem.empty()) return false;
  // Every place the stem starts: a longer name may stand before the one
  // looked for ("xjgethexdump.txt.bak - jgethexdump.txt").
  for (std::size_t at = 0; at + stem.size() <= title.size(); ++at) {
    if (word_at(title, at, file_name) || word_at(title, at, stem)) return true;
  }
  return false;
}

}  // namespace hexnote

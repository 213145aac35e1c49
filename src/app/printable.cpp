#include "app/printable.h"

#include <cstdio>

#include "base/name_rules.h"
#include "base/unicode.h"

namespace hexnote {
namespace {

void append_escaped(unsigned char byte, std::string& out) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

}  // namespace

// Characters of a name that a message shows.
constexpr std::size_t kShownNameLength = 200;

std::string printable(std::string_view text) {
  std::string shown;
  // A long name would bury the reason; it is cut before a character, never
  // inside its UTF-8 bytes.
  for (std::size_t characters = 0; !text.empty(); ++characters) {
    if (characters == kShownNameLength) {
      shown += "...";
      break;
    }
    const std::size_t length = utf8_sequence_length(text);
    if (length == 0 || text[0] == '\0' || is_control_character(text.substr(0, length)) ||
        is_disguising_character(text.substr(0, length))) {
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        append_escaped(static_cast<unsigned char>(text[i]), shown);
      }
      text.remove_prefix(length == 0 ? 1 : length);
    } else {
      shown += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return shown;
}

}  // namespace hexnote

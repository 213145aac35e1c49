#include "base/name_rules.h"

#include <vector>

#include "base/ascii.h"
#include "base/own_names.h"
#include "base/path_parts.h"
#include "base/unicode.h"

namespace hexnote {
namespace {

// Whether `name` holds a C0 control, DEL or a C1 control. Bytes that start
// no UTF-8 sequence are no controls here: on POSIX systems they may be
// letters of another encoding.
bool holds_control(std::string_view name) {
  while (!name.empty()) {
    const std::size_t length = utf8_sequence_length(name);
    if (length == 0) {
      name.remove_prefix(1);
      continue;
    }
    if (is_control_character(name.substr(0, length))) return true;
    name.remove_prefix(length);
  }
  return false;
}

// Why `name` may look like another name, for a character in it that
// reorders the text around it or shows as nothing; empty when it holds
// none.
std::string_view refusal_of_disguise(std::string_view name) {
  while (!name.empty()) {
    const std::size_t length = utf8_sequence_length(name);
    const std::string_view sequence = name.substr(0, length == 0 ? 1 : length);
    name.remove_prefix(sequence.size());
    if (length == 0 || !is_disguising_character(sequence)) continue;
    if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
      return "the name holds a line or paragraph separator, which shows as a line break";
    }
    if (sequence == "\xE2\x80\x8B" || sequence == "\xEF\xBB\xBF") {
      return "the name holds an invisible character (a zero-width space or byte-order mark), which would "
             "make it look like another name";
    }
    return "the name holds a bidirectional control, which changes the order its letters are shown in, so "
           "that it could look like another name";
  }
  return {};
}

// The name as a short alias's BASE is made of: uppercase, without the
// dots that start it (as Windows drops them), or with them made "_" (as
// wine does), and without the rest of its dots and its blanks.
std::string alias_letters(std::string_view name, bool leading_dots_as_underscore) {
  std::string letters;
  bool leading = true;
  for (const char c : name) {
    if (c == '.' && leading) {
      if (leading_dots_as_underscore) letters += '_';
      continue;
    }
    leading = false;
    if (c == '.' || c == ' ') continue;
    letters += ascii_upper(c);
  }
  return letters;
}

// Why Windows cannot hold `name` for a character in it that no Windows name
// may have ("<", ">", """, "|", "?", "*"; the colon is a path's concern);
// empty when there is none. These also act as wildcards in a folder search.
std::string_view refusal_of_windows_characters(std::string_view name) {
  const std::size_t at = name.find_first_of("<>\"|?*");
  if (at == std::string_view::npos) return {};
  switch (name[at]) {
    case '<':
      return "the name holds a \"<\", which a Windows name cannot hold";
    case '>':
      return "the name holds a \">\", which a Windows name cannot hold";
    case '"':
      return "the name holds a quotation mark, which a Windows name cannot hold";
    case '|':
      return "the name holds a \"|\", which a Windows name cannot hold";
    case '*':
      return "the name holds a \"*\", which a Windows name cannot hold";
    default:
      // Where a code page has no letter for a character, saving in it
      // writes a question mark instead.
      return "the name holds a \"?\", which a Windows name cannot hold; the editor probably saved the text "
             "in a code page that lacks some of the name's letters: save it as UTF-8";
  }
}

}  // namespace

bool is_control_character(std::string_view sequence) {
  if (sequence.size() == 1) {
    const auto byte = static_cast<unsigned char>(sequence[0]);
    return (byte >= 1 && byte < 0x20) || byte == 0x7F;
  }
  // The C1 controls U+0080 to U+009F: C2 80 to C2 9F.
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) < 0xA0;
}

bool is_disguising_character(std::string_view sequence) {
  if (sequence == "\xD8\x9C" || sequence == "\xEF\xBB\xBF") return true;  // U+061C, U+FEFF
  if (sequence.size() != 3 || static_cast<unsigned char>(sequence[0]) != 0xE2) return false;
  const auto second = static_cast<unsigned char>(sequence[1]);
  const auto third = static_cast<unsigned char>(sequence[2]);
  // U+200B, U+200E, U+200F, U+2028 to U+202E: E2 80 8B, 8E, 8F, A8 to AE.
  if (second == 0x80) return third == 0x8B || third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE);
  // U+2066 to U+2069: E2 81 A6 to A9.
  return second == 0x81 && third >= 0xA6 && third <= 0xA9;
}

bool may_be_short_alias_of(std::string_view part, std::string_view long_name) {
  const std::size_t tilde = part.find('~');
  if (tilde == std::string_view::npos || tilde == 0) return false;
  const std::size_t dot = part.find('.', tilde);
  const std::string_view base = part.substr(0, tilde);
  const std::string_view tail = part.substr(tilde + 1, dot == std::string_view::npos ? std::string_view::npos : dot - tilde - 1);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
  if (base.size() + 1 + tail.size() > 8 || tail.empty() || extension.size() > 3) return false;
  for (const char c : tail) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  // The extension: the first letters of the long name's last one, if any
  // follows a dot that does not start the name.
  const std::size_t long_dot = long_name.rfind('.');
  const std::string_view long_extension =
      long_dot == std::string_view::npos || long_dot == 0 ? std::string_view() : long_name.substr(long_dot + 1);
  if (!equals_ignoring_ascii_case(extension, long_extension.substr(0, 3))) return false;
  const std::string_view long_base = long_name.substr(0, long_extension.empty() ? long_name.size() : long_dot);
  const std::string given = alias_letters(base, false);
  for (const bool underscore : {false, true}) {
    const std::string letters = alias_letters(long_base, underscore);
    if (letters.starts_with(given)) return true;
    // Windows' other form: two letters and a hash of four hexadecimal digits.
    if (given.size() == 6 && letters.substr(0, 2) == given.substr(0, 2) && is_hex_digit(given[2]) &&
        is_hex_digit(given[3]) && is_hex_digit(given[4]) && is_hex_digit(given[5])) {
      return true;
    }
  }
  return false;
}

std::string_view refusal_before_lookup(std::string_view name, NameRules rules) {
  if (rules == NameRules::kPosix) return {};
  // A Windows name is UTF-16, which may hold a surrogate without its other
  // half; no reader could take that back from a dump.
  if (!is_utf8(name)) return "the name holds a lone surrogate, which UTF-8 cannot spell";
  for (const std::string_view part : path_parts(name)) {
    if (is_device_name(part)) return kDeviceNameRefusal;
  }
  return {};
}

std::string_view refusal_of_path(std::string_view name, NameRules rules) {
  if (!name.empty() && is_folder_separator(name.front())) return "the name is absolute";
  if (rules == NameRules::kWindows && name.find(':') != std::string_view::npos) {
    return "the name holds a colon";
  }
  for (const std::string_view part : path_parts(name)) {
    if (part == "..") return "the name leads out of the current folder";
  }
  return {};
}

std::string_view refusal_of_target_name(std::string_view name, NameRules rules) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kLongestFileName) return "the name is too long";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  if (holds_control(name)) return "the name holds a control character";
  if (const std::string_view refusal = refusal_of_disguise(name); !refusal.empty()) return refusal;
  if (const std::string_view refusal = refusal_of_path(name, rules); !refusal.empty()) return refusal;
  if (rules == NameRules::kWindows) {
    if (const std::string_view refusal = refusal_of_windows_characters(name); !refusal.empty()) return refusal;
  }
  // "x.bin/" would be taken for a folder that holds the file; on POSIX
  // systems a backslash is a letter, which may end a name.
  if (name.back() == '/' || (rules == NameRules::kWindows && name.back() == '\\')) {
    return "the name ends in a folder separator: it names no file";
  }
  // A name of blanks and dots alone is lost or changed on Windows and easily
  // mistaken for "." or ".." in a listing.
  const std::string_view last = last_path_part(name);
  if (!last.empty() && last.find_first_not_of(" .") == std::string_view::npos) {
    return "the name is made only of blanks and dots";
  }
  if (rules == NameRules::kWindows) {
    for (const std::string_view part : path_parts(name)) {
      if (is_device_name(part)) return kDeviceNameRefusal;
      // Windows drops them, so that "a.txt." would replace a.txt.
      if (part != "." && !part.empty() && (part.back() == '.' || part.back() == ' ')) {
        return "a part of the name ends in a dot or a blank, which Windows drops";
      }
    }
  }
  return {};
}

std::string_view refusal_of_carried_name(std::string_view name) {
  if (name.empty()) return "the name to carry is empty";
  if (name.find_first_of("\r\n") != std::string_view::npos) return "the name holds a line break";
  if (name.find('\x1a') != std::string_view::npos) return "the name holds a byte 26 (Ctrl-Z)";
  return {};
}

std::string refusal_in_both_modes(std::string_view name, NameRules rules, std::string_view prefix) {
  if (const std::string_view refusal = refusal_of_target_name(name, rules); !refusal.empty()) {
    std::string reason(prefix);
    reason += refusal;
    return reason;
  }
  return std::string(refusal_of_own_name(name, rules));
}

std::string refusal_of_name_to_carry(std::string_view carried, NameRules rules) {
  for (const std::string_view refusal : {refusal_of_carried_name(carried), refusal_before_lookup(carried, rules)}) {
    if (!refusal.empty()) return std::string(refusal);
  }
  // A name that get mode would refuse could come back nowhere.
  return refusal_in_both_modes(carried, rules, "the dump would carry a name that cannot be rebuilt: ");
}

std::string refusal_of_name_to_rebuild(std::string_view name, NameRules rules) {
  return refusal_in_both_modes(name, rules);
}

bool same_name(std::string_view a, std::string_view b, NameRules rules) {
  if (rules == NameRules::kPosix) return a == b;
  return equals_ignoring_ascii_case(a, b);
}

bool is_device_name(std::string_view part) {
  // Windows looks at the part before the first dot, without trailing blanks.
  std::string_view base = part.substr(0, part.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() == 3) {
    return equals_ignoring_ascii_case(base, "CON") || equals_ignoring_ascii_case(base, "PRN") ||
           equals_ignoring_ascii_case(base, "AUX") || equals_ignoring_ascii_case(base, "NUL");
  }
  // The console's input and output.
  if (equals_ignoring_ascii_case(base, "CONIN$") || equals_ignoring_ascii_case(base, "CONOUT$")) return true;
  if (base.size() < 4) return false;
  const std::string_view port = base.substr(0, 3);
  if (!equals_ignoring_ascii_case(port, "COM") && !equals_ignoring_ascii_case(port, "LPT")) return false;
  const std::string_view number = base.substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // The superscript digits one, two and three in UTF-8.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::string respelled(std::string_view carried, std::string_view path,
                      const std::function<std::string(const std::string&)>& spelling_of) {
  // The parts from the last to the first, each spelled by the path as far
  // as its matching part.
  std::vector<std::string> parts;
  std::string prefix(path);
  bool path_left = true;
  for (;;) {
    const std::size_t slash = carried.rfind('/');
    const std::string_view part = carried.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const std::string spelled = !path_left || part.empty() || part == "." ? std::string() : spelling_of(prefix);
    parts.push_back(spelled.empty() ? std::string(part) : spelled);
    if (slash == std::string_view::npos) break;
    carried = carried.substr(0, slash);
    const std::size_t cut = prefix.find_last_of("/\\");
    if (cut == std::string::npos) {
      path_left = false;
    } else {
      prefix.resize(cut);
    }
  }
  std::string result;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin()) result += '/';
    result += *part;
  }
  return result;
}


}  // namespace hexnote

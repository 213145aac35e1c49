#include "dump/marker_line_forms.h"

#include <span>

namespace hexnote {
namespace {

using Forms = std::span<const std::string_view>;

// Each form in UTF-8, and after them the single bytes of the Windows code
// pages (1250 to 1258 share them), which are never the start of UTF-8.
constexpr std::string_view kDashes[] = {
    "-",
    "\u2010", "\u2011", "\u2012", "\u2013", "\u2014", "\u2015",  // hyphen to horizontal bar
    "\u2212", "\uFE58", "\uFE63", "\uFF0D",                      // minus, small and full-width forms
    "\x96", "\x97",
};
constexpr std::string_view kQuotationMarks[] = {
    "\"",
    "\u201C", "\u201D", "\u201E", "\u201F",  // “ ” „ ‟
    "\u2033", "\u2036",                      // ″ ‶
    "\u00AB", "\u00BB",                      // « »
    "\u301D", "\u301E", "\u301F", "\uFF02",  // 〝 〞 〟 ＂
    "\x84", "\x93", "\x94", "\xAB", "\xBB",
};
// The guillemets, and the no-break blanks that French typography sets
// inside them, which the writer's quotation marks never had.
constexpr std::string_view kOpeningGuillemets[] = {"\u00AB", "\xAB"};
constexpr std::string_view kClosingGuillemets[] = {"\u00BB", "\xBB"};
constexpr std::string_view kGuillemetBlanks[] = {"\u00A0", "\u202F", "\u2009", "\xA0"};
constexpr std::string_view kBlanks[] = {
    " ", "\t",
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
    "\xA0",
};
// Characters that show nothing; with the Unicode blanks they may stand
// before a line unseen.
constexpr std::string_view kInvisible[] = {"\uFEFF", "\u200B", "\u200C", "\u200D", "\u2060"};

constexpr std::size_t kMaxInvisible = 12;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether the last byte of `text` ends a UTF-8 sequence of two to four bytes.
bool ends_in_utf8_sequence(std::string_view text) {
  const std::size_t size = text.size();
  const auto at = [&](std::size_t back) { return static_cast<unsigned char>(text[size - back]); };
  if (size < 2 || !is_continuation(at(1))) return false;
  if (at(2) >= 0xC2 && at(2) <= 0xDF) return true;
  if (size < 3 || !is_continuation(at(2))) return false;
  if (at(3) >= 0xE0 && at(3) <= 0xEF) return true;
  return size >= 4 && is_continuation(at(3)) && at(4) >= 0xF0 && at(4) <= 0xF4;
}

// The size of the form of `forms` that `text` starts with; 0 for none.
std::size_t form_at_start(std::string_view text, Forms forms) {
  for (const std::string_view form : forms) {
    if (text.starts_with(form)) return form.size();
  }
  return 0;
}

// The size of the form of `forms` that `text` ends with; 0 for none. A
// single byte that ends a UTF-8 sequence is part of that character.
std::size_t form_at_end(std::string_view text, Forms forms) {
  for (const std::string_view form : forms) {
    if (!text.ends_with(form)) continue;
    if (form.size() == 1 && static_cast<unsigned char>(form[0]) >= 0x80 && ends_in_utf8_sequence(text)) continue;
    return form.size();
  }
  return 0;
}

bool is_quoting_character(char c) { return c == '>' || c == ' ' || c == '\t'; }

bool is_word_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string_view quoting_of(std::string_view line) {
  std::size_t size = 0;
  while (size < line.size() && is_quoting_character(line[size])) ++size;
  if (size > kMaxQuoting) return {};
  return line.substr(0, size);
}

std::string_view without_quoting(std::string_view line, std::string_view quoting) {
  if (line.starts_with(quoting)) return line.substr(quoting.size());
  if (quoting.starts_with(line)) return {};
  return line;
}

std::size_t invisible_start_size(std::string_view line) {
  std::size_t size = 0;
  for (;;) {
    const std::string_view rest = line.substr(size);
    std::size_t form = form_at_start(rest, kInvisible);
    // ASCII blanks before a line are quoting, an indent.
    if (form == 0 && !rest.empty() && rest[0] != ' ' && rest[0] != '\t') form = form_at_start(rest, kBlanks);
    if (form == 0 || size + form > kMaxInvisible) return size;
    size += form;
  }
}

bool read_marker_line(std::string_view line, std::string& meant, std::string_view& quoting) {
  // Data lines, the most common, are told at their first character.
  if (line.empty() || (line[0] >= '0' && line[0] <= '9') || (line[0] >= 'A' && line[0] <= 'F') ||
      (line[0] >= 'a' && line[0] <= 'f')) {
    return false;
  }
  std::string_view rest = line.substr(invisible_start_size(line));
  quoting = quoting_of(rest);
  rest.remove_prefix(quoting.size());
  rest.remove_prefix(invisible_start_size(rest));

  // "--", or one or two dashes of other kinds.
  std::size_t dashes = 0;
  bool only_hyphens = true;
  while (dashes < 2) {
    const std::size_t size = form_at_start(rest, kDashes);
    if (size == 0) break;
    only_hyphens = only_hyphens && rest[0] == '-';
    rest.remove_prefix(size);
    ++dashes;
  }
  if (dashes == 0 || (dashes == 1 && only_hyphens)) return false;
  std::size_t word = 0;
  while (word < rest.size() && is_word_character(rest[word])) ++word;
  if (word == 0) return false;
  meant = "--";
  meant += rest.substr(0, word);
  rest.remove_prefix(word);
  const std::size_t blank = form_at_start(rest, kBlanks);
  if (blank == 0) {
    meant += rest;
    return true;
  }
  meant += ' ';
  rest.remove_prefix(blank);
  if (const std::size_t mark = form_at_start(rest, kQuotationMarks); mark != 0) {
    meant += '"';
    const bool guillemet = form_at_start(rest, kOpeningGuillemets) == mark;
    rest.remove_prefix(mark);
    if (guillemet) rest.remove_prefix(form_at_start(rest, kGuillemetBlanks));
  }
  // The blanks at the end, then the quotation mark before them.
  std::size_t trailing_blanks = 0;
  for (std::size_t size = form_at_end(rest, kBlanks); size != 0; size = form_at_end(rest, kBlanks)) {
    rest.remove_suffix(size);
    ++trailing_blanks;
  }
  const std::size_t mark = form_at_end(rest, kQuotationMarks);
  std::string_view name = rest.substr(0, rest.size() - mark);
  if (mark != 0 && form_at_end(rest, kClosingGuillemets) == mark) {
    name.remove_suffix(form_at_end(name, kGuillemetBlanks));
  }
  meant += name;
  if (mark != 0) meant += '"';
  meant.append(trailing_blanks, ' ');
  return true;
}

bool may_be_marker_line(std::string_view start) {
  std::size_t i = 0;
  while (i < start.size() && is_quoting_character(start[i])) ++i;
  return i == start.size() || start[i] == '-' || static_cast<unsigned char>(start[i]) >= 0x80;
}

}  // namespace hexnote

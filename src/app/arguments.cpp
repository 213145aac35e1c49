/*
 * Turns what the user typed into the one name a run works on. Arguments are joined with blanks, so
 * a name with blanks needs no quotation marks. A Windows command line is first split into words
 * that remember whether an unquoted wildcard stood in them, and each such pattern is then swapped
 * for its single match. The remaining functions cut a path down to a name and explain a joined
 * name that was not found.
 */
#include "app/arguments.h"

#include "app/options.h"
#include "app/printable.h"
#include "base/ascii.h"

#include <cstdint>

namespace hexnote {

std::string argument_text(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    // Goes by position, not by whether the text is empty: an empty first argument before "a" gives
    // " a".
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string_view bare_name(std::string_view argument_text) {
  const std::size_t last = argument_text.rfind('\\');
  return last == std::string_view::npos ? argument_text : argument_text.substr(last + 1);
}

std::string_view carried_name(std::string_view argument_text, NameRules rules) {
  std::string_view name = bare_name(argument_text);
  if (refusal_of_path(name, rules).empty()) return name;
  // Without a "/", rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  name = name.substr(name.rfind('/') + 1);
  const bool drive_prefix = name.size() >= 2 && name[1] == ':' &&
                            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  // Matters for a name such as "C:a.txt", which has no separator to cut at and becomes "a.txt".
  if (rules == NameRules::kWindows && drive_prefix) name.remove_prefix(2);
  return name;
}

std::vector<CommandWord> split_command_line(std::string_view line) {
  // The program's name knows no escapes: it ends at the closing quotation
  // mark, or else at the first blank.
  std::size_t at = 0;
  if (!line.empty() && line.front() == '"') {
    at = line.find('"', 1);
    // With no closing mark the program's name takes the whole line, and no words follow.
    at = at == std::string_view::npos ? line.size() : at + 1;
  }
  while (at < line.size() && !is_blank(line[at])) ++at;
  std::vector<CommandWord> words;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return words;
    CommandWord word;
    bool quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == '\\') {
        ++backslashes;
        ++at;
      }
      // Backslashes are literal unless a quotation mark follows their run, so the run is counted
      // before anything is added.
      if (at == line.size() || line[at] != '"') {
        word.text.append(backslashes, '\\');
        if (at == line.size()) break;
        const char c = line[at++];
        if (is_blank(c) && !quoted) break;
        if ((c == '*' || c == '?') && !quoted) word.is_pattern = true;
        word.text += c;
        continue;
      }
      // Three backslashes and a mark give one backslash and a literal mark; two give one
      // backslash, and the mark opens or closes quoting.
      word.text.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        word.text += '"';
      } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        word.text += '"';
        // Steps over the first mark of the pair; the step below takes the second, and quoting
        // stays on.
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
    }
    // A bare "" arrives here with empty text and still counts as a word.
    words.push_back(std::move(word));
  }
}

Status expand_wildcards(const std::vector<CommandWord>& words, const MatchesOf& matches_of,
                        std::vector<std::string>& arguments) {
  arguments.clear();
  std::string typed;
  for (const CommandWord& word : words) typed += (typed.empty() ? "" : " ") + word.text;
  // Options and their values are not joined into the name a pattern is part of.
  std::size_t operands = 0;
  bool help_word = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    bool takes_value = false;
    if (words[i].text == "-?" || words[i].text == "/?") {
      help_word = true;
    } else if (words[i].is_pattern || !is_option_word(words[i].text, takes_value)) {
      ++operands;
    } else if (takes_value) {
      // Skips the value so that it is not counted as an operand; a pattern in it is still expanded
      // below.
      ++i;
    }
  }
  // Among options alone, "-?" and "/?" ask for help.
  help_word = help_word && operands == 0;
  for (const CommandWord& word : words) {
    if (!word.is_pattern || help_word) {
      arguments.push_back(word.text);
      continue;
    }
    const std::vector<std::string> matches = matches_of(word.text);
    if (matches.empty()) {
      return Status::error(word.text, "No such file or directory (no file matches the wildcard)",
                           ErrorKind::kNotFound);
    }
    // Joined, several names could make the name of another file.
    if (matches.size() > 1) {
      return Status::error(word.text, "the wildcard matches " + std::to_string(matches.size()) +
                                          " files; name one of them");
    }
    // The pattern counts itself, so "my *.txt" has two operands and fails, while "*.txt" alone
    // passes.
    if (operands > 1) {
      return Status::error(typed, "the wildcard " + printable(word.text) + " matches " + printable(matches[0]) +
                                      ", which is not joined with other arguments into one name; "
                                      "put the whole name in quotation marks");
    }
    arguments.push_back(matches[0]);
  }
  return {};
}

Status with_joined_arguments_hint(Status status, int argument_count, const std::string& argument_text) {
  // A failure about some other name has nothing to do with joining and keeps its reason.
  if (status.ok() || status.what() != argument_text || status.cause() != ErrorKind::kNotFound) return status;
  std::string hints;
  if (argument_count >= 2) hints = std::to_string(argument_count) + " arguments joined into one name";
  // A name like an option is most likely a mistyped one.
  if (argument_text.starts_with('-')) hints += (hints.empty() ? "" : "; ") + std::string("try 'hexnote --help'");
  if (hints.empty()) return status;
  return Status::error(status.what(), status.reason() + " (" + hints + ")");
}

}  // namespace hexnote

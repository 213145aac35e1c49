// The argument text, and the Windows command line it is made from.
#ifndef HEXNOTE_APP_ARGUMENTS_H_
#define HEXNOTE_APP_ARGUMENTS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_rules.h"
#include "system/status.h"

namespace hexnote {

// The arguments after the program name joined with single blanks; empty when
// there are none.
std::string argument_text(int argc, const char* const* argv);

// The argument text after its last backslash ("/" is no separator here);
// the whole text when it holds no backslash.
std::string_view bare_name(std::string_view argument_text);

// The name put mode carries for `argument_text`: the bare name, or, where
// get mode would refuse that as a path (absolute, a drive, a ".." part),
// only its last part: after its last "/" and, by Windows rules, after a
// drive prefix such as "C:".
std::string_view carried_name(std::string_view argument_text, NameRules rules);

// A word of a Windows command line: its text with the quotation marks and
// their backslash escapes taken away, and whether a "*" or a "?" stood in it
// outside quotation marks, which makes it a wildcard pattern.
struct CommandWord {
  std::string text;
  bool is_pattern = false;
  bool operator==(const CommandWord&) const = default;
};

// The words after the program's name of `line`, a whole Windows command
// line in UTF-8, split by the C runtime's rules: blanks and tabs between
// words, quotation marks around blanks, 2n backslashes before a quotation
// mark giving n and the mark, 2n+1 giving n and a literal mark, and "" inside
// quotation marks a literal one.
std::vector<CommandWord> split_command_line(std::string_view line);

// The files a wildcard pattern matches, by their names as the pattern's
// folder part leads to them.
using MatchesOf = std::function<std::vector<std::string>(const std::string& pattern)>;

// Sets `arguments` to `words` with each pattern replaced by the one file
// `matches_of` gives for it. Fails, naming the pattern, when it matches no
// file or several (they are never joined into one name), and when a match
// would be joined with other words (options and their values aside). A
// "-?" or "/?" alone or among options only is the help word, never a pattern.
Status expand_wildcards(const std::vector<CommandWord>& words, const MatchesOf& matches_of,
                        std::vector<std::string>& arguments);

// `status`, with the reason of a failure to find the argument text as a
// name telling that several arguments were joined, and for a name that
// starts with "-" pointing to the help; any other status as it is.
Status with_joined_arguments_hint(Status status, int argument_count, const std::string& argument_text);

}  // namespace hexnote

#endif  // HEXNOTE_APP_ARGUMENTS_H_

// The Windows program's entry: the start-up hands over the arguments in
// UTF-16, as typed; the program expands their wildcards itself and goes on
// in UTF-8.
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/start_up.h"
#include "system/command_line_win32.h"
#include "system/names_on_disk.h"
#include "system/wide_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<hexnote::CommandWord> typed;
  for (int i = 1; i < argc; ++i) typed.push_back({hexnote::utf8_of_wide(argv[i]), false});
  // Which words hold a wildcard outside quotation marks only the command
  // line tells. Where its words are not the runtime's, nothing is taken for
  // a pattern: a name is then used as typed.
  std::vector<hexnote::CommandWord> words = hexnote::split_command_line(hexnote::command_line_of_process());
  bool same_words = words.size() == typed.size();
  for (std::size_t i = 0; same_words && i < words.size(); ++i) same_words = words[i].text == typed[i].text;
  if (!same_words) words = typed;
  std::vector<std::string> arguments;
  const hexnote::Status expanded = hexnote::expand_wildcards(words, hexnote::names_matching, arguments);
  arguments.insert(arguments.begin(), argc >= 1 ? hexnote::utf8_of_wide(argv[0]) : std::string("hexnote"));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return hexnote::start_up(static_cast<int>(pointers.size()), pointers.data(), expanded);
}

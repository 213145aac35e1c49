// The Windows program's entry: the start-up hands over the arguments in
// UTF-16, wildcards already expanded, and the program goes on in UTF-8.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/start_up.h"
#include "system/wide_win32.h"

namespace {

// The help words "-?" and "/?" as typed, when they are the whole command
// line after the program: the start-up takes them for wildcard patterns and
// hands over any file names they match instead. Empty otherwise.
std::wstring help_word_as_typed() {
  std::wstring_view line = GetCommandLineW();
  // The program's own name ends at the closing quotation mark, or else at
  // the first blank.
  std::size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(L" \t"), line.size());
  }
  line.remove_prefix(end);
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == L' ' || line.back() == L'\t')) line.remove_suffix(1);
  for (const std::wstring_view word : {L"-?", L"/?", L"\"-?\"", L"\"/?\""}) {
    if (line == word) return std::wstring(word.substr(word.front() == L'"' ? 1 : 0, 2));
  }
  return {};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(hexnote::utf8_of_wide(argv[i]));
  if (const std::wstring word = help_word_as_typed(); !word.empty() && argc >= 1) {
    arguments.resize(1);
    arguments.push_back(hexnote::utf8_of_wide(word));
  }
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return hexnote::start_up(static_cast<int>(pointers.size()), pointers.data());
}

// The Windows program's entry: the start-up hands over the arguments in
// UTF-16, wildcards already expanded, and the program goes on in UTF-8.
#include <string>
#include <vector>

#include "run/start_up.h"
#include "run/wide_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(hexnote::utf8_of_wide(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return hexnote::start_up(argc, pointers.data());
}

// For the Windows test programs that start another program: one word of
// its command line, quoted as the C runtime splits a command line.
#ifndef HEXNOTE_TESTS_WINDOWS_QUOTED_ARGUMENT_H_
#define HEXNOTE_TESTS_WINDOWS_QUOTED_ARGUMENT_H_

#include <cstddef>
#include <string>

namespace hexnote::testing {

// `argument` in quotation marks, its quotation marks and the backslashes
// before them and before the closing mark doubled as the runtime wants.
inline std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_WINDOWS_QUOTED_ARGUMENT_H_

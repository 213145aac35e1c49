// The program's UTF-8 names and the wide (UTF-16) strings of the Windows API.
#ifndef HEXNOTE_SYSTEM_WIDE_WIN32_H_
#define HEXNOTE_SYSTEM_WIDE_WIN32_H_

#include <string>
#include <string_view>

namespace hexnote {

// `text` in UTF-16 and back; see run/unicode.h for bytes that are no UTF-8.
std::wstring wide_of_utf8(std::string_view text);
std::string utf8_of_wide(std::wstring_view text);

// The path the wide file functions take for the name `name`: every "/"
// turned into "\", made absolute as Windows resolves names (".", "..",
// trailing dots and blanks, devices), in the "\\?\" form that lifts the
// limit of 260 characters. A name that cannot be made absolute is only
// converted, and the call it is used for reports the failure.
std::wstring native_path(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_WIDE_WIN32_H_

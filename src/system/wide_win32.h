// The program's UTF-8 names and the wide (UTF-16) strings of the Windows API.
#ifndef HEXNOTE_SYSTEM_WIDE_WIN32_H_
#define HEXNOTE_SYSTEM_WIDE_WIN32_H_

#include <string>
#include <string_view>

namespace hexnote {

// `text` in UTF-16 and back; see base/unicode.h for bytes that are no UTF-8.
std::wstring wide_of_utf8(std::string_view text);
std::string utf8_of_wide(std::wstring_view text);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_WIDE_WIN32_H_

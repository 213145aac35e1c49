#include "system/wide_win32.h"

#include <windows.h>

#include "system/unicode.h"

namespace hexnote {

std::wstring wide_of_utf8(std::string_view text) {
  const std::u16string units = utf16_of_utf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string utf8_of_wide(std::wstring_view text) {
  return utf8_of_utf16(std::u16string(text.begin(), text.end()));
}

std::wstring native_path(const std::string& name) {
  std::wstring path = wide_of_utf8(name);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // Names already in the "\\?\" or "\\.\" form are the user's own choice.
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") || path.empty()) return path;
  // The "\\?\" form turns off all of Windows' own resolving of a name, so
  // the name is resolved first, as it would have been without the prefix.
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace hexnote

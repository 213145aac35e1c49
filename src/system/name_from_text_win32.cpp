// Names from a text on Windows: UTF-8 where the text is UTF-8, else in the
// ANSI code page.
#include <windows.h>

#include "system/name_from_text.h"
#include "base/unicode.h"
#include "system/wide_win32.h"

namespace hexnote {

NameFromText name_from_text(std::string_view bytes) {
  // A text Notepad saved as UTF-8 or as ANSI, or that another program
  // wrote. Saving as ANSI is what Notepad does here, so the reading in it
  // goes unsaid.
  if (is_utf8(bytes) || bytes.empty()) return {std::string(bytes), {}};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {std::string(bytes), {}};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return {utf8_of_wide(wide), {}};
}

}  // namespace hexnote

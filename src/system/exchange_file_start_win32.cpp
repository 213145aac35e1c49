// The exchange file's text on Windows: Notepad before Windows 10 version
// 1903 reads UTF-8 without a byte-order mark in the ANSI code page, and
// would show a name outside ASCII as mojibake that the user then copies.
#include "system/exchange_file_start.h"

#include <algorithm>

namespace hexnote {

std::string_view put_exchange_file_start(std::string_view name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // An ASCII dump keeps the exact bytes every reader has always met.
  return ascii ? std::string_view() : std::string_view("\xEF\xBB\xBF");
}

}  // namespace hexnote

// Names from a text on POSIX systems: the bytes as they stand, except where
// the locale says names are UTF-8 and they are not: a text saved on
// Windows in its ANSI code page, or by an editor set to Latin-1, would
// make a name that no program here shows as it was meant.
#include <cstdlib>
#include <string_view>

#include "base/ascii.h"
#include "base/unicode.h"
#include "system/name_from_text.h"

namespace hexnote {
namespace {

// Whether the user's locale is a UTF-8 one, as its name says: the first of
// LC_ALL, LC_CTYPE and LANG that is set, whose character set (after the
// ".") is UTF-8. Read from the names, as the static build cannot load
// locales to ask them.
bool locale_is_utf8() {
  const char* locale = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = std::getenv(variable);
    if (locale != nullptr && *locale != '\0') break;
  }
  if (locale == nullptr) return false;
  std::string_view name(locale);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return equals_ignoring_ascii_case(codeset, "UTF-8") || equals_ignoring_ascii_case(codeset, "utf8");
}

}  // namespace

NameFromText name_from_text(std::string_view bytes) {
  if (is_utf8(bytes) || !locale_is_utf8()) return {std::string(bytes), {}};
  return {utf8_of_windows_1252(bytes), "Windows-1252"};
}

}  // namespace hexnote

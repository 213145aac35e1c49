// Names on the Windows disk: long names in their own case, short aliases,
// and wildcard matches.
#include <windows.h>

#include "system/folder_names.h"
#include "base/name_rules.h"
#include "system/names_on_disk.h"
#include "system/files_win32.h"
#include "system/wide_win32.h"

namespace hexnote {

namespace {

bool same_unit(wchar_t a, wchar_t b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

// Whether `name` matches `pattern` in any case: "*" any run of characters,
// "?" one character (a surrogate pair is one). On a mismatch only the
// latest "*" takes one more unit.
bool matches_wildcard(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t after_star = std::wstring_view::npos;
  std::size_t star_took = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      after_star = ++p;
      star_took = n;
    } else if (p < pattern.size() && pattern[p] == L'?') {
      const bool pair = n + 1 < name.size() && IS_HIGH_SURROGATE(name[n]) && IS_LOW_SURROGATE(name[n + 1]);
      ++p;
      n += pair ? 2 : 1;
    } else if (p < pattern.size() && same_unit(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (after_star != std::wstring_view::npos) {
      p = after_star;
      n = ++star_took;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// Whether the long name `name`, which the disk's search found for `pattern`,
// matches it: the search also matches each short alias, so that "*.pdf"
// finds "notes.pdfx" (NOTES~1.PDF). As the search does, a name without a
// dot matches "*.*" and "*.".
bool long_name_matches(std::wstring_view pattern, std::wstring_view name) {
  return matches_wildcard(pattern, name) || matches_wildcard(pattern, std::wstring(name) + L".");
}

}  // namespace


std::string spelled_last_part(const std::string& name) {
  // The directory entry of the file itself, not of a link's target: its
  // long name, in the case it was created with, whatever short alias or
  // case the name used.
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(native_path(name).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return utf8_of_wide(found.cFileName);
}

std::string refusal_of_other_spelling(const std::string& name) {
  // Each part, folders included, must be the entry's own name, letter case
  // aside: through a short alias a dump could replace a file of quite
  // another name, or reach into a folder of another name.
  for (std::size_t start = 0; start < name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    const std::string leading = name.substr(0, end);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string spelled = spelled_last_part(leading);
    // Nothing of that name: neither it nor anything below it exists.
    if (spelled.empty()) return {};
    const std::wstring given = wide_of_utf8(part);
    const std::wstring found = wide_of_utf8(spelled);
    if (CompareStringOrdinal(given.c_str(), static_cast<int>(given.size()), found.c_str(),
                             static_cast<int>(found.size()), TRUE) == CSTR_EQUAL) {
      continue;
    }
    if (end == name.size()) return "another name (a short alias) of the existing file " + spelled;
    return part + " is another name (a short alias) of the existing folder " + spelled;
  }
  return {};
}

std::vector<std::string> names_matching(const std::string& pattern) {
  std::vector<std::string> matches;
  const std::size_t last_start = pattern.find_last_of("/\\:") + 1;
  const std::wstring last_part = wide_of_utf8(pattern.substr(last_start));
  // The disk's search takes "?" for one UTF-16 unit, which misses a
  // character outside the Basic Multilingual Plane ("?.bin" for an emoji's
  // name): it is asked for "*" there, and what it finds is matched here.
  std::string searched = pattern;
  for (std::size_t at = last_start; at < searched.size(); ++at) {
    if (searched[at] == '?') searched[at] = '*';
  }
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(native_path(searched).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return matches;
  const std::string folder(folder_of(pattern));
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L".." && long_name_matches(last_part, name)) {
      matches.push_back(folder + utf8_of_wide(name));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return matches;
}

bool name_exists(const std::string& name) {
  return ::GetFileAttributesW(native_path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace hexnote

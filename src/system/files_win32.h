// The Windows file code's spelling of names, which every part of the system
// layer that hands a name to a wide file function uses.
#ifndef HEXNOTE_SYSTEM_FILES_WIN32_H_
#define HEXNOTE_SYSTEM_FILES_WIN32_H_

#include <string>

namespace hexnote {

// The path the wide file functions take for the name `name`: every "/"
// turned into "\", made absolute as Windows resolves names (".", "..",
// trailing dots and blanks, devices), in the "\\?\" form that lifts the
// limit of 260 characters. A name that cannot be made absolute is only
// converted, and the call it is used for reports the failure.
std::wstring native_path(const std::string& name);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILES_WIN32_H_

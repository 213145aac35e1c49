// The Windows file code's spelling of names, which every part of the system
// layer that hands a name to a wide file function uses, and what the file
// units share on Windows.
#ifndef HEXNOTE_SYSTEM_FILES_WIN32_H_
#define HEXNOTE_SYSTEM_FILES_WIN32_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "system/status.h"

namespace hexnote {

// The path the wide file functions take for the name `name`: every "/"
// turned into "\", made absolute as Windows resolves names (".", "..",
// trailing dots and blanks, devices), in the "\\?\" form that lifts the
// limit of 260 characters. A name that cannot be made absolute is only
// converted, and the call it is used for reports the failure.
std::wstring native_path(const std::string& name);

// The Windows handle that a file unit keeps as `handle`.
inline HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Whether `path`, a native_path(), is longer than a file system takes, as a
// whole or in one of its parts.
bool is_too_long(const std::wstring& path);

// A failure of an operation on the file `name` for `error`. Windows says a
// name is not found, or invalid, where a part of it is too long or a folder
// on the way is a file; the POSIX words tell these apart.
Status name_error(const std::string& name, DWORD error);

// Whether `path`, a native_path(), is a folder.
bool is_directory(const std::wstring& path);

// The attributes of what stands at `path`, which messages call `name`:
// INVALID_FILE_ATTRIBUTES, and no failure, when nothing stands there.
Status attributes_at(const std::string& name, const std::wstring& path, DWORD& attributes);

// What tells one file from another whatever its names: its volume and index.
struct Identity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const Identity&) const = default;
};

// The identity of the file open as `handle`, or of the file `name`; false
// when it cannot be told.
bool identity_of(HANDLE handle, Identity& identity);
bool identity_of_name(const std::string& name, Identity& identity);

// Opens `path` only to look at it, whatever it is and whoever holds it.
HANDLE open_to_inspect(const std::wstring& path);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_FILES_WIN32_H_

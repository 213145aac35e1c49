// File names as the two modes meet them: the bare name of the argument text,
// the name a dump carries, the names get mode refuses, and names shown in
// messages. On Windows names are UTF-8 strings; on POSIX systems they are the
// bytes the file system holds.
#ifndef HEXNOTE_SYSTEM_NAMES_H_
#define HEXNOTE_SYSTEM_NAMES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexnote {

// Which system's rules a name is judged by.
enum class NameRules {
  kPosix,    // ":" is an ordinary character; no device names
  kWindows,  // ":" names a drive or a stream; CON, NUL, LPT1... are devices
};

// The rules of the system the program runs on.
extern const NameRules kThisPlatform;

// Longest name any file system takes, in bytes or UTF-16 units.
inline constexpr std::size_t kLongestFileName = 32767;

// The argument text after its last backslash ("/" is no separator here);
// the whole text when it holds no backslash.
std::string_view bare_name(std::string_view argument_text);

// The name put mode carries for `argument_text`: the bare name, or, where
// get mode would refuse that as a path (absolute, a drive, a ".." part),
// only its last part: after its last "/" and, by Windows rules, after a
// drive prefix such as "C:".
std::string_view carried_name(std::string_view argument_text, NameRules rules);

// Why no reader could use `name` as the name of a dump: it is empty, holds
// a line break or a byte 26 (Ctrl-Z), or refusal_before_lookup() refuses
// it. Empty when a dump may carry it.
std::string_view refusal_of_carried_name(std::string_view name, NameRules rules);

// The reason the name rules give for a device name, in both modes.
inline constexpr std::string_view kDeviceNameRefusal = "a device name";

// Why put mode refuses `name` before it looks for the file: by Windows
// rules, a part of it is a device name, or it is not UTF-8 (a lone
// surrogate). Empty when it may look, and always by POSIX rules.
std::string_view refusal_before_lookup(std::string_view name, NameRules rules);

// Why `name` leads out of the current directory: it is absolute or rooted,
// holds a ":" by Windows rules, or has a ".." part ("/" and "\" both
// separate here). Empty when it stays inside.
std::string_view refusal_of_path(std::string_view name, NameRules rules);

// Why get mode may not rebuild `name`: it is empty or too long, holds a NUL
// or another control character (C0, DEL or C1), leads out of the current
// directory, its last part is made only of blanks and dots, or, by Windows
// rules, it holds one of < > " | ? *, or a part of it is a device name or
// ends in a dot or a blank. Empty when it may.
std::string_view refusal_of_target_name(std::string_view name, NameRules rules);

// Whether `a` and `b` name the same file in one folder: byte for byte by
// POSIX rules, with ASCII letters in either case by Windows rules.
bool same_name(std::string_view a, std::string_view b, NameRules rules);

// Why, on Windows, a part of `name` (a folder on the way or the file
// itself) goes by another name than the one given beyond letter case: a
// short alias such as REPORT~1.PDF. Empty when none does, for the parts
// that do not exist, and on POSIX systems.
std::string refusal_of_other_spelling(const std::string& name);

// Whether Windows takes the name part `part` for a device: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM0-COM9, LPT0-LPT9 and COM or LPT with a
// superscript 1, 2 or 3, in any case, also with an extension, trailing
// blanks or dots.
bool is_device_name(std::string_view part);

// `carried`, a name put mode carries for the argument `path`, with each of
// its parts spelled as `spelling_of` gives the last part of the matching
// leading part of `path` (empty: as it stands). Both end alike, so the parts
// are matched from the end.
std::string respelled(std::string_view carried, std::string_view path,
                      const std::function<std::string(const std::string&)>& spelling_of);

// `text` as a message may show it: control characters, the C1 controls and
// bytes that are no UTF-8 become \xNN escapes, so that nothing in a name can
// drive the user's terminal and a message is always UTF-8; only its first
// 200 characters, with "..." after them when there are more.
std::string printable(std::string_view text);

// The name a Begin line carries, as this system names files: on Windows a
// name that is not UTF-8 is read in the ANSI code page; on POSIX systems the
// bytes stand as they are.
std::string name_from_text(std::string_view bytes);

// The last part of the existing file `name` as the file system spells it:
// on Windows its long name in its own case. Empty where names are kept as
// given (POSIX systems), or when the file cannot be found.
std::string spelled_last_part(const std::string& name);

// The files and folders the wildcard pattern `pattern` ("*" and "?" in its
// last part) matches, each with the pattern's folder part before it, in the
// order the system lists them; "." and ".." never. Empty when none match,
// and on POSIX systems, where the shell expands wildcards.
std::vector<std::string> names_matching(const std::string& pattern);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_NAMES_H_

// The rules of file names on POSIX systems and on Windows, as pure functions
// of the name: which names lead out of the current folder, which a file
// system cannot hold or takes for a device, and when two names are one. On
// Windows names are UTF-8 strings; on POSIX systems they are the bytes the
// file system holds.
#ifndef HEXNOTE_BASE_NAME_RULES_H_
#define HEXNOTE_BASE_NAME_RULES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace hexnote {

// Which system's rules a name is judged by.
enum class NameRules {
  kPosix,    // ":" is an ordinary character; no device names
  kWindows,  // ":" names a drive or a stream; CON, NUL, LPT1... are devices
};

// The rules of the system the program is built for.
#ifdef _WIN32
inline constexpr NameRules kThisPlatform = NameRules::kWindows;
#else
inline constexpr NameRules kThisPlatform = NameRules::kPosix;
#endif

// Longest name any file system takes, in bytes or UTF-16 units.
inline constexpr std::size_t kLongestFileName = 32767;

// Whether `sequence`, one well-formed UTF-8 character (as
// utf8_sequence_length measures it), is a control character: C0 (but NUL),
// DEL or C1 (U+0080 to U+009F).
bool is_control_character(std::string_view sequence);

// Whether `sequence`, one well-formed UTF-8 character, is one that a name
// may use to look like another: the bidirectional controls (U+202A to
// U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C), the zero-width space
// U+200B, the line and paragraph separators U+2028 and U+2029, and U+FEFF.
// The joiners U+200C and U+200D, which Persian and Indic names and emoji
// sequences need, are not.
bool is_disguising_character(std::string_view sequence);

// Whether `part`, a name's last part, may be the short (8.3) alias that
// Windows, or wine, gives the long name `long_name` in a folder: an
// uppercase-insensitive BASE~TAIL with the first letters of the long
// name's extension, BASE from the long name's first letters (its leading
// dots dropped or made "_"), or two of them and four hexadecimal digits.
bool may_be_short_alias_of(std::string_view part, std::string_view long_name);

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
// or another control character (C0, DEL or C1) or a disguising character
// (see is_disguising_character), leads out of the current
// directory, its last part is made only of blanks and dots, or, by Windows
// rules, it holds one of < > " | ? *, or a part of it is a device name or
// ends in a dot or a blank. Empty when it may.
std::string_view refusal_of_target_name(std::string_view name, NameRules rules);

// Why no reader could take `name` back from a Begin line: it is empty, holds
// a line break or a byte 26 (Ctrl-Z), which ends a text. Empty when a dump
// may carry it.
std::string_view refusal_of_carried_name(std::string_view name);

// The pure rules put mode applies to the name `carried` a dump is to carry,
// in this order: what a Begin line can hold (refusal_of_carried_name); by
// Windows rules a device name or a lone surrogate (refusal_before_lookup);
// then the rules of both modes (refusal_in_both_modes), whose refusal of a
// name get mode cannot rebuild says "the dump would carry a name that
// cannot be rebuilt: ...". Empty when it may be carried. (The disk spells
// the name first; see app/run_name_rules.h.)
std::string refusal_of_name_to_carry(std::string_view carried, NameRules rules);

// The pure rules get mode applies to the name `name` a dump carries: the
// rules of both modes. Empty when it may be rebuilt. (The disk's rules
// follow; see app/run_name_rules.h.)
std::string refusal_of_name_to_rebuild(std::string_view name, NameRules rules);

// The rules of both modes, so that neither carries or rebuilds a name the
// other refuses: a name get mode may rebuild (refusal_of_target_name, its
// reason after `prefix`), then no name of hexnote's own files
// (refusal_of_own_name in base/own_names.h). Empty when it passes.
std::string refusal_in_both_modes(std::string_view name, NameRules rules, std::string_view prefix = {});

// Whether `a` and `b` name the same file in one folder: byte for byte by
// POSIX rules, with ASCII letters in either case by Windows rules.
bool same_name(std::string_view a, std::string_view b, NameRules rules);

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

}  // namespace hexnote

#endif  // HEXNOTE_BASE_NAME_RULES_H_

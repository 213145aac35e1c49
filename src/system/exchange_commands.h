// The command lines that show each mode's exchange file in the editor.
#ifndef HEXNOTE_SYSTEM_EXCHANGE_COMMANDS_H_
#define HEXNOTE_SYSTEM_EXCHANGE_COMMANDS_H_

namespace hexnote {

// The editor command of put mode, for its exchange file.
inline constexpr const char* kPutEditorCommand = "notepad jputhexdump.txt";

// The editor command of get mode, for its exchange file.
inline constexpr const char* kGetEditorCommand = "notepad jgethexdump.txt";

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_EXCHANGE_COMMANDS_H_

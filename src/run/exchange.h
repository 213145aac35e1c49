// The fixed exchange files and the command lines that show them.
#ifndef HEXNOTE_RUN_EXCHANGE_H_
#define HEXNOTE_RUN_EXCHANGE_H_

namespace hexnote {

// Put mode writes the dump into this file, in the current directory.
inline constexpr const char* kPutExchangeFile = "jputhexdump.txt";
inline constexpr const char* kPutEditorCommand = "notepad jputhexdump.txt";

// Get mode reads the pasted dump from this file, in the current directory.
inline constexpr const char* kGetExchangeFile = "jgethexdump.txt";
inline constexpr const char* kGetEditorCommand = "notepad jgethexdump.txt";

}  // namespace hexnote

#endif  // HEXNOTE_RUN_EXCHANGE_H_

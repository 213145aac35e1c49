// Names that come as bytes of a pasted text, turned into names of this
// system.
#ifndef HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_
#define HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_

#include <string>
#include <string_view>

namespace hexnote {

// A name a Begin line carries, as this system names files.
struct NameFromText {
  std::string name;
  // The code page the name was read in where the run must say so: on a
  // system whose names are UTF-8, for bytes that were not. Empty where
  // they stand as they are, and on Windows, whose Notepad saves names in
  // the ANSI code page as a matter of course.
  std::string_view code_page;
};

// The name the Begin line's bytes `bytes` carry: on Windows a name that is
// not UTF-8 is read in the ANSI code page; on POSIX systems with a UTF-8
// locale in Windows-1252, as the Windows build reads it on a Western
// system; elsewhere the bytes stand as they are.
NameFromText name_from_text(std::string_view bytes);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_

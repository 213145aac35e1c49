// Names that come as bytes of a pasted text, turned into names of this
// system.
#ifndef HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_
#define HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_

#include <string>
#include <string_view>

namespace hexnote {

// The name a Begin line carries, as this system names files: on Windows a
// name that is not UTF-8 is read in the ANSI code page; on POSIX systems the
// bytes stand as they are.
std::string name_from_text(std::string_view bytes);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_NAME_FROM_TEXT_H_

// Whether a window's title shows a file: how the program recognises the
// editor's window among the others on the desktop.
#ifndef HEXNOTE_BASE_TITLE_MATCH_H_
#define HEXNOTE_BASE_TITLE_MATCH_H_

#include <string_view>

namespace hexnote {

// Whether the window title `title` (UTF-8) shows the file `file_name`: the
// name, with or without its extension, stands in it as a word of its own,
// in any case, anywhere ("*jgethexdump - Notepad", "C:\w\jgethexdump.txt -
// Editor"), and not inside a longer name ("xjgethexdump.txt.bak").
bool title_shows_file(std::string_view title, std::string_view file_name);

}  // namespace hexnote

#endif  // HEXNOTE_BASE_TITLE_MATCH_H_

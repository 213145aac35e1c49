// The command line the Windows program was started with, which alone tells
// which of its words were quoted.
#ifndef HEXNOTE_SYSTEM_COMMAND_LINE_WIN32_H_
#define HEXNOTE_SYSTEM_COMMAND_LINE_WIN32_H_

#include <string>

namespace hexnote {

// The whole command line of this process, as the system keeps it, in UTF-8.
std::string command_line_of_process();

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_COMMAND_LINE_WIN32_H_

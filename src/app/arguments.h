// The argument text.
#ifndef HEXNOTE_APP_ARGUMENTS_H_
#define HEXNOTE_APP_ARGUMENTS_H_

#include <string>

namespace hexnote {

// The arguments after the program name joined with single blanks; empty when
// there are none.
std::string argument_text(int argc, const char* const* argv);

}  // namespace hexnote

#endif  // HEXNOTE_APP_ARGUMENTS_H_

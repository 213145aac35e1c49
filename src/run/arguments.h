// The argument text and the bare name.
#ifndef HEXNOTE_RUN_ARGUMENTS_H_
#define HEXNOTE_RUN_ARGUMENTS_H_

#include <string>
#include <string_view>

namespace hexnote {

// The arguments after the program name joined with single blanks; empty when
// there are none.
std::string argument_text(int argc, const char* const* argv);

// The argument text after its last backslash ("/" is no separator here);
// the whole text when it holds no backslash.
std::string_view bare_name(std::string_view argument_text);

}  // namespace hexnote

#endif  // HEXNOTE_RUN_ARGUMENTS_H_

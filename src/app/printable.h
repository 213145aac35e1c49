// Names as messages show them.
#ifndef HEXNOTE_APP_PRINTABLE_H_
#define HEXNOTE_APP_PRINTABLE_H_

#include <string>
#include <string_view>

namespace hexnote {

// `text` as a message may show it: control characters, the C1 controls,
// the characters that reorder or hide text (see is_disguising_character)
// and bytes that are no UTF-8 become \xNN escapes, so that nothing in a
// name can drive the user's terminal or disguise it, and a message is
// always UTF-8; only its first
// 200 characters, with "..." after them when there are more.
std::string printable(std::string_view text);

}  // namespace hexnote

#endif  // HEXNOTE_APP_PRINTABLE_H_

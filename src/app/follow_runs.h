// A file in parts through the clipboard with no editor and no key pressed:
// the sender puts each part there and waits for the receiver's
// acknowledgement (or Enter) before the next; the receiver follows the
// clipboard, keeps each part that appears and acknowledges it.
#ifndef HEXNOTE_APP_FOLLOW_RUNS_H_
#define HEXNOTE_APP_FOLLOW_RUNS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/clipboard.h"
#include "system/status.h"

namespace hexnote {

// Puts the parts of `path` (texts of at most `part_text_size` bytes) on the
// clipboard one after another: each once the one before is acknowledged on
// the clipboard, or Enter was pressed at the terminal; the last one is
// waited for too. Shows each part on stderr. Fails where nothing could say
// that a part was taken: a clipboard that cannot be read back and no
// terminal.
Status copy_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size,
                      Clipboard& clipboard);

// Follows the clipboard: each dump text that appears there is rebuilt by
// the rules of get mode (a part kept until its set is complete), shown on
// stderr, and a part acknowledged on the clipboard. Ends when a set is
// complete or a whole file was rebuilt, with that outcome; a text that
// fails is shown and the next awaited. Ends with the clipboard's failure.
std::vector<Status> follow_run(Clipboard& clipboard);

}  // namespace hexnote

#endif  // HEXNOTE_APP_FOLLOW_RUNS_H_

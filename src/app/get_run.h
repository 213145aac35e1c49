// Get mode: files back from pasted dump text.
#ifndef HEXNOTE_APP_GET_RUN_H_
#define HEXNOTE_APP_GET_RUN_H_

#include <functional>
#include <vector>

#include "system/console.h"
#include "system/editor.h"
#include "system/input_file.h"
#include "system/status.h"

namespace hexnote {

// Opens a pasted text again from its start, for a repair that reads it
// once more.
using TextOpener = std::function<Status(InputFile&)>;

// Rebuilds the file of every dump in `text`, in order, each on its own:
// one outcome a dump, whatever the others gave. A dump with facts is
// written only when its bytes match them, as read or as a repair reads
// them from `open_text` again (none is tried when it is empty); without
// facts, it is written unless it is cut off or its name refused, with a
// warning when the text was damaged. A text without a dump gives the one
// failure that says so. A file is replaced only once its new content is
// complete.
std::vector<Status> rebuild_from(InputFile& text, const TextOpener& open_text);

// Gives the user the get exchange file, emptied, in the editor; once the
// editor is closed, rebuilds the files its dumps name, and removes the
// exchange file unless one of them failed. An editor that returned before
// anything was saved leaves the user to say at the console when it has
// been. One outcome a dump, or the one failure of the run.
std::vector<Status> get_run(Editor& editor, UserConsole& console);

}  // namespace hexnote

#endif  // HEXNOTE_APP_GET_RUN_H_

// Get mode: a file back from pasted dump text.
#ifndef HEXNOTE_APP_GET_RUN_H_
#define HEXNOTE_APP_GET_RUN_H_

#include <functional>
#include <vector>

#include "system/console.h"
#include "system/editor.h"
#include "system/files.h"
#include "system/status.h"

namespace hexnote {

// Opens a pasted text again from its start, for a repair that reads it
// once more.
using TextOpener = std::function<Status(InputFile&)>;

// Rebuilds the file of every dump in `text`. One outcome a dump.
std::vector<Status> rebuild_from(InputFile& text, const TextOpener& open_text);

// Gives the user the get exchange file, emptied, in the editor; once the
// editor is closed, rebuilds the file that the first dump in it names and
// removes the exchange file. An editor that returned before anything was
// saved leaves the user to say at the console when it has been. Fails,
// changing no file, unless the dump is complete, its name acceptable and
// the new file written whole; a warning says that the file was rebuilt from
// a damaged text.
Status get_run(Editor& editor, UserConsole& console);

}  // namespace hexnote

#endif  // HEXNOTE_APP_GET_RUN_H_

// Get mode: a file back from pasted dump text.
#ifndef HEXNOTE_APP_GET_RUN_H_
#define HEXNOTE_APP_GET_RUN_H_

#include "system/console.h"
#include "system/editor.h"
#include "system/files.h"
#include "system/status.h"

namespace hexnote {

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

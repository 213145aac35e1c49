// Start-up, the choice of mode, and the end of the run.
#ifndef HEXNOTE_APP_START_UP_H_
#define HEXNOTE_APP_START_UP_H_

#include <string>
#include <vector>

#include "app/options.h"
#include "system/console.h"
#include "system/editor.h"
#include "system/status.h"

namespace hexnote {

// The run `options` ask for: get mode without a file, else put mode on it,
// carrying the name that get mode can use; through the channel they name.
// One outcome for each file the run rebuilt or tried to, or the one of the
// run.
std::vector<Status> run_mode(const Options& options, Editor& editor, UserConsole& console);

// "hexnote: <what>: <reason>" for a failure or a warning, with control
// characters in <what> escaped, <what> cut after 200 characters, and in
// quotation marks when it is empty or starts or ends with a blank, which
// would not show.
std::string message_line(const Status& status);

// Reports each failure, warning and note of `outcomes` as its message_line
// on stderr, in order; in a console window of its own, then waits for
// Enter. Gives the exit status of the worst: 0 for success and a note, 1
// for a failure, 2 for a warning.
int end_run(const std::vector<Status>& outcomes);
int end_run(const Status& status);

// The line a run that ran out of memory ends with, exit status 1.
inline constexpr const char* kOutOfMemoryLine = "hexnote: out of memory";

// The whole program: the usage or the version when asked for, else one
// run; gives its exit status. A failure in `arguments_refused` (what the
// start-up could not make of the command line) is reported instead. A
// failed allocation anywhere in the run ends it with kOutOfMemoryLine, once
// the run has cleaned up as after any other failure.
int start_up(int argc, const char* const* argv, const Status& arguments_refused = Status());

}  // namespace hexnote

#endif  // HEXNOTE_APP_START_UP_H_

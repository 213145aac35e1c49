// Put and get mode without the editor: the dump text straight onto the
// clipboard and back, or through standard output and standard input.
#ifndef HEXNOTE_APP_CHANNEL_RUNS_H_
#define HEXNOTE_APP_CHANNEL_RUNS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/clipboard.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

// Makes an OutputFile write where a dump text goes.
using OutputOpener = std::function<Status(OutputFile& out)>;

// Opens the file `path` as put mode does, then what `open_out` gives, writes
// the dump text carrying `name` there and closes it. On a failure the text
// is discarded: a stream gets no end that would make it look whole.
Status put_to(const std::string& path, std::string_view name, const OutputOpener& open_out);

// Puts the dump text of `path` on the clipboard; silent on success.
Status copy_run(const std::string& path, std::string_view name, Clipboard& clipboard);

// Writes the dump text of `path` to standard output.
Status stdout_run(const std::string& path, std::string_view name);

// Writes the texts of the parts of `path`, each of at most
// `part_text_size` bytes, one after another to standard output, as
// put_parts_run() would show them; fails as it does, or when standard
// output takes no more (a broken pipe).
Status stdout_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size);

// Rebuilds what the dump texts on the clipboard name, by the rules of get
// mode; the clipboard keeps its text. One outcome a dump, or the one
// failure of the run.
std::vector<Status> paste_run(Clipboard& clipboard);

// Rebuilds what the dump texts on standard input name, read as they come.
std::vector<Status> stdin_run();

}  // namespace hexnote

#endif  // HEXNOTE_APP_CHANNEL_RUNS_H_

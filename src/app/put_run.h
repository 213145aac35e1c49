// Put mode: a file out as dump text.
#ifndef HEXNOTE_APP_PUT_RUN_H_
#define HEXNOTE_APP_PUT_RUN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "system/console.h"
#include "system/editor.h"
#include "system/input_file.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

// Writes the dump of the file `path`, carrying `name` with each part as the
// file system spells it, into the put exchange file, hands that to the
// editor and removes it once the editor is closed; an editor that returned
// at once leaves the file until the user at the `console`'s terminal says
// the text has been copied. Refuses a name no reader could use. On a
// failure before the hand-off no editor starts and no file is left.
Status put_run(const std::string& path, std::string_view name, Editor& editor, UserConsole& console);

// Puts the file `path` as put_run() does, in parts whose texts hold at most
// `part_text_size` bytes each: part 1 in the editor, then, once it is
// closed, part 2, and so on. Refuses, before any editor starts, a size too
// small for one data line of a part.
Status put_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size, Editor& editor,
                     UserConsole& console);

// A part on its way out, for the one who shows it.
struct ShownPart {
  std::uint64_t number;
  std::uint64_t count;
  std::string name;        // as its Begin line carries it
  std::string whole_name;  // the whole file's, as every part carries it
  std::uint64_t bytes;     // of the file's, in it
  std::string digest_hex;  // its SHA-256, once its text is written
};
// Writes a part's text into `out`.
using PartWriter = std::function<Status(OutputFile& out)>;
// Shows a part: has `write` write its text where it goes, and returns once
// the part is through.
using PartShower = std::function<Status(const ShownPart& part, const PartWriter& write)>;

// Cuts the file `path` into parts whose texts hold at most
// `part_text_size` bytes each, and has `show` show each in turn; fails as
// put_parts_run does, or as `show` does.
Status put_parts(const std::string& path, std::string_view name, std::uint64_t part_text_size,
                 const PartShower& show);

// Opens the file `path` to put and gives in `carried` the name its dump
// carries: `name` as the file system spells it. Refuses a name no reader
// could use, and the run's own exchange file or lock.
Status open_source(const std::string& path, std::string_view name, InputFile& source, std::string& carried);

// Writes the dump text of all of `source`, carrying `name`, to `out`, with
// its size and SHA-256 after the End line. Fails when `source` cannot be
// read or ends before the size it had when opened.
Status write_dump_text(InputFile& source, std::string_view name, OutputFile& out);

}  // namespace hexnote

#endif  // HEXNOTE_APP_PUT_RUN_H_

// The command line read as options: where the dump text goes to or comes
// from, the file put, and how. The bare forms come first: no argument is get
// mode, an argument text naming something that exists is put mode on it.
#ifndef HEXNOTE_APP_OPTIONS_H_
#define HEXNOTE_APP_OPTIONS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/usage.h"
#include "system/status.h"

namespace hexnote {

// Where put mode writes the dump text, or get mode reads it from.
enum class Channel {
  kEditor,     // the exchange file, in the editor
  kClipboard,  // the clipboard (--copy, --paste)
  kStream,     // standard output or standard input (--stdout, --stdin)
};

// What the command line asks for.
struct Options {
  Request request = Request::kRun;
  Channel channel = Channel::kEditor;
  // Put mode on `file` when set; else get mode.
  std::optional<std::string> file;
  // How many arguments were joined with blanks into `file`.
  int file_words = 0;
  // --part-size: the largest text of each part, in bytes, as given; whether
  // it is large enough is for the parts to say.
  std::optional<std::uint64_t> part_size;
  // --follow: go on taking parts as they come.
  bool follow = false;
};

// Whether a name exists (platform's name_exists in the program).
using NameExists = std::function<bool(const std::string& name)>;

// Reads the arguments after the program's name into `options`. A word is an
// option only when no file of its name exists (`exists`), and the words are
// read as options at all only when their joined text names nothing and one
// of them is an option or the first looks like one; else they are the bare
// forms. Fails, naming the word and pointing to --help, for an unknown
// option, a missing SIZE, and options that do not go together.
Status read_options(const std::vector<std::string>& words, const NameExists& exists, Options& options);

// Whether `word` is an option of the table or a cluster of its short forms,
// whatever stands on the disk; `takes_value` says whether the next word is
// its value.
bool is_option_word(std::string_view word, bool& takes_value);

// The bytes a SIZE gives: digits with an optional K (KiB) or M (MiB), either
// case; nothing for any other text or a size that does not fit.
std::optional<std::uint64_t> size_of(std::string_view text);

}  // namespace hexnote

#endif  // HEXNOTE_APP_OPTIONS_H_

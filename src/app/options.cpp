/*
 * Turns the argument words into an Options value, or into an error that names the word at fault.
 * One constant table describes the options; word_by_table() classifies a single word by it without
 * looking at the disk, and read_options() adds the disk check. Reading goes in stages whose order
 * decides which error or request wins: bare forms, then a pass collecting options and operands,
 * then help and version, then the checks on combinations. Rows are passed around as pointers into
 * the table, so the same option is always the same pointer.
 */
#include "app/options.h"

#include <array>
#include <limits>

#include "app/printable.h"
#include "system/usage_words.h"

namespace hexnote {
namespace {

enum class Act { kCopy, kPaste, kStdout, kStdin, kPartSize, kFollow, kHelp, kVersion };

struct OptionRow {
  std::string_view long_name;  // after "--"
  char short_name;             // after "-"; 0 for none
  Act act;
  bool takes_value;
};

// word_by_table() looks up "help" here and pushes the result unchecked, so that row must stay. A
// new option also needs its case in the switch of read_options().
constexpr std::array<OptionRow, 8> kTable = {{
    {"copy", 'c', Act::kCopy, false},
    {"paste", 'p', Act::kPaste, false},
    {"stdout", 'o', Act::kStdout, false},
    {"stdin", 'i', Act::kStdin, false},
    {"part-size", 0, Act::kPartSize, true},
    {"follow", 0, Act::kFollow, false},
    {"help", 'h', Act::kHelp, false},
    {"version", 0, Act::kVersion, false},
}};

constexpr const char* kHelpHint = " (try 'hexnote --help')";

const OptionRow* row_of_long(std::string_view name) {
  for (const OptionRow& row : kTable) {
    if (row.long_name == name) return &row;
  }
  return nullptr;
}

const OptionRow* row_of_short(char name) {
  for (const OptionRow& row : kTable) {
    if (row.short_name != 0 && row.short_name == name) return &row;
  }
  return nullptr;
}

// One word of the command line as the table reads it.
struct Word {
  enum class Kind { kOperand, kOptions, kUnknown, kEndOfOptions } kind = Kind::kOperand;
  std::vector<const OptionRow*> rows;  // the options a word of kOptions holds
  // Set but empty for a word such as "--part-size=", which differs from no "=" at all.
  std::optional<std::string> value;    // given after "=" in the word itself
};

// What `word` is by the table alone, whatever stands on the disk.
Word word_by_table(std::string_view word) {
  Word read;
  if (word == "--") {
    read.kind = Word::Kind::kEndOfOptions;
    return read;
  }
  // Tested before the dash rules: "?" is no letter of the table, and the platform's word need not
  // start with a dash. Without the empty() test, an empty argument would ask for help where the
  // platform has no such word.
  if (word == "-?" || (!platform_help_word().empty() && word == platform_help_word())) {
    read.kind = Word::Kind::kOptions;
    read.rows.push_back(row_of_long("help"));
    return read;
  }
  // A lone "-" is an operand, like a word without a dash.
  if (word.size() < 2 || word[0] != '-') return read;
  if (word[1] == '-') {
    std::string_view name = word.substr(2);
    const std::size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
      read.value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    const OptionRow* row = row_of_long(name);
    read.kind = row == nullptr ? Word::Kind::kUnknown : Word::Kind::kOptions;
    if (row != nullptr) read.rows.push_back(row);
    return read;
  }
  // A cluster of short options, "-ci" for "-c -i"; a letter the table does
  // not have makes the whole word unknown.
  read.kind = Word::Kind::kOptions;
  for (const char letter : word.substr(1)) {
    const OptionRow* row = row_of_short(letter);
    if (row == nullptr) {
      read.kind = Word::Kind::kUnknown;
      read.rows.clear();
      return read;
    }
    read.rows.push_back(row);
  }
  return read;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : " ") + words[i];
  return text;
}

std::string dashed(const OptionRow& row) { return "--" + std::string(row.long_name); }

Status unknown_option(const std::string& word) {
  return Status::error(word, std::string("no such option, and no file of that name") + kHelpHint,
                       ErrorKind::kNotFound);
}

}  // namespace

std::optional<std::uint64_t> size_of(std::string_view text) {
  std::uint64_t unit = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  // Nineteen digits give at most 9999999999999999999, below 2^64, so the loop cannot overflow. A
  // lone "K" is empty by now and refused.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Dividing the limit keeps the product from wrapping. "64K" passes with 64 and gives 65536.
  if (number > std::numeric_limits<std::uint64_t>::max() / unit) return std::nullopt;
  return number * unit;
}

bool is_option_word(std::string_view word, bool& takes_value) {
  const Word read = word_by_table(word);
  takes_value = false;
  // True for "--part-size", false for "--part-size=64K", which brings its value along.
  for (const OptionRow* row : read.rows) takes_value = takes_value || (row->takes_value && !read.value);
  return read.kind == Word::Kind::kOptions || read.kind == Word::Kind::kEndOfOptions;
}

Status read_options(const std::vector<std::string>& words, const NameExists& exists, Options& options) {
  options = Options();
  const std::string text = joined(words);
  // Get mode; a single empty argument ends here too.
  if (text.empty()) return {};
  // The bare forms: a name that exists is put, whatever it looks like.
  const auto bare_put = [&]() {
    options.file = text;
    options.file_words = static_cast<int>(words.size());
    return Status();
  };
  if (exists(text)) return bare_put();

  std::vector<std::string> operands;
  std::vector<std::pair<const OptionRow*, std::string>> given;  // each option with the word it came in
  std::optional<std::string> first_unknown;
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // After "--", or when a file has the word's name, the default Word makes it an operand. So "--
    // -c" puts a file called "-c".
    Word read = options_ended || exists(word) ? Word() : word_by_table(word);
    switch (read.kind) {
      case Word::Kind::kOperand:
        operands.push_back(word);
        continue;
      case Word::Kind::kEndOfOptions:
        options_ended = true;
        continue;
      case Word::Kind::kUnknown:
        // Only noted for now: without a real option or "--" the words may still be a bare name, as
        // in "report -x".
        if (!first_unknown) first_unknown = word;
        continue;
      case Word::Kind::kOptions:
        break;
    }
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
      const OptionRow& row = *read.rows[r];
      std::string value;
      if (row.takes_value) {
        if (read.value) {
          value = *read.value;
        } else if (r + 1 == read.rows.size() && i + 1 < words.size()) {
          value = words[++i];
        } else {
          return Status::error(dashed(row), std::string("needs a SIZE, such as 64K or 1M") + kHelpHint);
        }
        // Marks the value as used; one still set after the loop was given to an option that takes
        // none, as in "--copy=x".
        read.value.reset();
      }
      given.emplace_back(&row, value);
    }
    if (read.value) return Status::error(dashed(*read.rows.back()), std::string("takes no value") + kHelpHint);
  }
  if (given.empty() && !options_ended) {
    // No option at all: the bare form, unless the text starts like one.
    if (word_by_table(words.front()).kind == Word::Kind::kUnknown) return unknown_option(words.front());
    return bare_put();
  }
  // Comes before the help check, so an unknown option fails even next to --help.
  if (first_unknown) return unknown_option(*first_unknown);
  // Help and the version are given whatever else the words ask for.
  for (const auto& [row, value] : given) {
    if (row->act == Act::kHelp) options.request = Request::kHelp;
    // Help wins in either order, since the version is taken only while nothing else was asked for.
    if (row->act == Act::kVersion && options.request == Request::kRun) options.request = Request::kVersion;
  }
  if (options.request != Request::kRun) return {};

  const OptionRow* channel_row = nullptr;
  const OptionRow* part_size_row = nullptr;
  const OptionRow* follow_row = nullptr;
  for (const auto& [row, value] : given) {
    switch (row->act) {
      case Act::kHelp:
      case Act::kVersion:
        break;
      case Act::kCopy:
      case Act::kPaste:
      case Act::kStdout:
      case Act::kStdin:
        // Compares rows, so giving one channel twice, as in "-c --copy", is accepted.
        if (channel_row != nullptr && channel_row != row) {
          return Status::error(dashed(*channel_row) + " " + dashed(*row),
                               "only one of --copy, --paste, --stdout and --stdin may be given");
        }
        channel_row = row;
        break;
      case Act::kPartSize: {
        const std::optional<std::uint64_t> size = size_of(value);
        if (!size) {
          return Status::error(dashed(*row), "not a SIZE: " + printable(value) +
                                                 " (a number of bytes, or of KiB or MiB with K or M, such as 64K)");
        }
        // When the option is repeated the last size counts, but each one must be valid.
        options.part_size = size;
        part_size_row = row;
        break;
      }
      case Act::kFollow:
        options.follow = true;
        follow_row = row;
        break;
    }
  }
  // A channel settles the direction by itself; without one, an operand means put, so "--part-size
  // 64K report" puts report through the editor.
  const bool puts = channel_row == nullptr ? !operands.empty()
                                           : channel_row->act == Act::kCopy || channel_row->act == Act::kStdout;
  if (channel_row != nullptr) {
    options.channel = channel_row->act == Act::kCopy || channel_row->act == Act::kPaste ? Channel::kClipboard
                                                                                       : Channel::kStream;
  }
  // channel_row is set here: without a channel, puts is true only when there are operands. The
  // next check relies on the reverse.
  if (puts && operands.empty()) {
    return Status::error(dashed(*channel_row), std::string("needs the FILE to put") + kHelpHint);
  }
  if (!puts && !operands.empty()) {
    return Status::error(joined(operands), "is given with " + dashed(*channel_row) +
                                               ", which takes no FILE: the dump names the file it rebuilds");
  }
  if (!puts && part_size_row != nullptr) {
    return Status::error(dashed(*part_size_row), "is for putting a FILE; a dump in parts is read without it");
  }
  if (follow_row != nullptr && (channel_row == nullptr || channel_row->act != Act::kPaste)) {
    return Status::error(dashed(*follow_row), std::string("goes with --paste only") + kHelpHint);
  }
  if (puts) {
    // Unquoted names with blanks work here as well: "--copy my file.txt" gives "my file.txt" and a
    // file_words of 2.
    options.file = joined(operands);
    options.file_words = static_cast<int>(operands.size());
  }
  return {};
}

}  // namespace hexnote

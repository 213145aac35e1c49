// The option table: every option and its short form, the bare forms it
// leaves alone, names that exist and look like options, and the mistakes.
#include "app/options.h"

#include <gtest/gtest.h>

#include <set>

namespace hexnote {
namespace {

// What read_options made of a command line, in one comparable line.
std::string reading(const std::vector<std::string>& words, const std::set<std::string>& on_disk = {}) {
  // Each reading starts from a fresh Options, so nothing set by one command line can show up in
  // the next.
  Options options;
  // The lambda is the only view of the disk read_options gets here: a name exists when it is in
  // on_disk, character for character. With the default empty set no name exists, so no test needs
  // real files.
  const Status status = read_options(words, [&](const std::string& name) { return on_disk.contains(name); }, options);
  // Both halves of the error go into the text, so the rows fix the exact wording as well as the
  // failure.
  if (!status.ok()) return "error " + status.what() + ": " + status.reason();
  // Help and version return before the other fields are looked at: a row that expects "help" says
  // nothing about the channel or file left in options.
  if (options.request == Request::kHelp) return "help";
  if (options.request == Request::kVersion) return "version";
  // The number in parentheses is how many words made up the name. The joined text alone would not
  // show it: my and report.pdf give "my report.pdf (2)".
  std::string text = options.file ? "put " + *options.file + " (" + std::to_string(options.file_words) + ")" : "get";
  // Whatever is neither the editor nor the clipboard reads as "stream", so a new Channel value
  // needs its own branch here or rows would mistake it for kStream's text.
  text += options.channel == Channel::kEditor ? " editor" : options.channel == Channel::kClipboard ? " clipboard" : " stream";
  // Printed as the plain number of bytes, so 64K on the command line reads as 65536.
  if (options.part_size) text += " parts " + std::to_string(*options.part_size);
  if (options.follow) text += " follow";
  return text;
}

TEST(Options, EveryOptionInItsLongAndShortForm) {
  // No row here has a file on disk. The name a.bin is accepted all the same, since reading the
  // options does not require the file to exist.
  const struct {
    std::vector<std::string> words;
    const char* reading;
  } rows[] = {
      {{"--copy", "a.bin"}, "put a.bin (1) clipboard"},
      {{"-c", "a.bin"}, "put a.bin (1) clipboard"},
      {{"a.bin", "--copy"}, "put a.bin (1) clipboard"},
      {{"--paste"}, "get clipboard"},
      {{"-p"}, "get clipboard"},
      {{"--stdout", "a.bin"}, "put a.bin (1) stream"},
      {{"-o", "a.bin"}, "put a.bin (1) stream"},
      {{"--stdin"}, "get stream"},
      {{"-i"}, "get stream"},
      {{"--part-size", "64K", "a.bin"}, "put a.bin (1) editor parts 65536"},
      {{"--part-size=1M", "-c", "a.bin"}, "put a.bin (1) clipboard parts 1048576"},
      {{"-o", "--part-size", "1000", "a.bin"}, "put a.bin (1) stream parts 1000"},
      {{"--paste", "--follow"}, "get clipboard follow"},
      {{"-p", "--follow"}, "get clipboard follow"},
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"-?"}, "help"},
      {{"--version"}, "version"},
      // Help wins over whatever else is asked for.
      {{"-c", "a.bin", "--help"}, "help"},
      {{"--paste", "--stdin", "-h"}, "help"},
      // Short options cluster; a repeated option is no conflict.
      {{"-pp"}, "get clipboard"},
      {{"-ch"}, "help"},
      // The words that are not options are one name, joined with blanks.
      {{"-c", "my", "report.pdf"}, "put my report.pdf (2) clipboard"},
      {{"-c", "--", "-p"}, "put -p (1) clipboard"},
      {{"--", "--copy"}, "put --copy (1) editor"},
      {{"-o", "-"}, "put - (1) stream"},
      // The value of --part-size is taken whatever it looks like.
      {{"--part-size", "-c", "a.bin"}, "error --part-size: not a SIZE: -c (a number of bytes, or of KiB or MiB with K or M, such as 64K)"},
  };
  // All rows fail at this one line, so the words are printed to tell which row it was.
  for (const auto& row : rows) EXPECT_EQ(reading(row.words), row.reading) << ::testing::PrintToString(row.words);
}

TEST(Options, TheBareFormsStay) {
  // No words at all and one empty word give the same result: a get through the editor, with no
  // file set.
  EXPECT_EQ(reading({}), "get editor");
  EXPECT_EQ(reading({""}), "get editor");
  EXPECT_EQ(reading({"a.bin"}), "put a.bin (1) editor");
  EXPECT_EQ(reading({"my", "report.pdf"}), "put my report.pdf (2) editor");
  // A name that is missing is still a name (its run says it is missing),
  // unless it looks like an option.
  EXPECT_EQ(reading({"a", "-x"}), "put a -x (2) editor");
  // The leading blank keeps this from being the option. The expected text has two blanks, one from
  // "put " and one from the name itself.
  EXPECT_EQ(reading({" --version"}), "put  --version (1) editor");
  // Whether /? asks for help depends on the platform, so the expected text is chosen by
  // platform_help_word() and the test holds on either kind.
  EXPECT_EQ(reading({"/?"}), platform_help_word() == "/?" ? "help" : "put /? (1) editor");
}

TEST(Options, AWordNamingAFileIsThatFile) {
  // The names on disk decide these rows: --help alone reads as help when no such file exists, but
  // as a put once on_disk holds it. In -c -p with only -p on disk, -c stays an option and -p
  // becomes the file.
  const struct {
    std::vector<std::string> words;
    std::set<std::string> on_disk;
    const char* reading;
  } rows[] = {
      {{"--help"}, {"--help"}, "put --help (1) editor"},
      {{"-c"}, {"-c"}, "put -c (1) editor"},
      {{"--version"}, {"--version"}, "put --version (1) editor"},
      {{"-c", "-p"}, {"-p"}, "put -p (1) clipboard"},
      {{"--stdout", "--copy"}, {"--copy"}, "put --copy (1) stream"},
      {{"-o", "--part-size=1K"}, {"--part-size=1K"}, "put --part-size=1K (1) stream"},
      // The whole text names a file: the bare form, options or not.
      {{"-c", "x"}, {"-c x"}, "put -c x (2) editor"},
      {{"--paste"}, {"--paste"}, "put --paste (1) editor"},
      // A file named like an unknown option is a name too.
      {{"-c", "-x"}, {"-x"}, "put -x (1) clipboard"},
      {{"--"}, {"--"}, "put -- (1) editor"},
  };
  for (const auto& row : rows) EXPECT_EQ(reading(row.words, row.on_disk), row.reading) << ::testing::PrintToString(row.words);
}

TEST(Options, MistakesNameTheWordAndPointToTheHelp) {
  // The whole word is reported even when part of it is known: -cx is refused as -cx, and -help is
  // not taken as -h. Where a short option lacks its file, the message gives the long form, so -o
  // is reported as --stdout.
  const struct {
    std::vector<std::string> words;
    const char* reading;
  } rows[] = {
      {{"-x"}, "error -x: no such option, and no file of that name (try 'hexnote --help')"},
      {{"--cpy", "a.bin"}, "error --cpy: no such option, and no file of that name (try 'hexnote --help')"},
      {{"--HELP"}, "error --HELP: no such option, and no file of that name (try 'hexnote --help')"},
      {{"-help"}, "error -help: no such option, and no file of that name (try 'hexnote --help')"},
      {{"-c", "a.bin", "-x"}, "error -x: no such option, and no file of that name (try 'hexnote --help')"},
      {{"-cx", "a.bin"}, "error -cx: no such option, and no file of that name (try 'hexnote --help')"},
      {{"--copy"}, "error --copy: needs the FILE to put (try 'hexnote --help')"},
      {{"-o"}, "error --stdout: needs the FILE to put (try 'hexnote --help')"},
      {{"-p", "a.bin"}, "error a.bin: is given with --paste, which takes no FILE: the dump names the file it rebuilds"},
      {{"-c", "-p", "a.bin"}, "error --copy --paste: only one of --copy, --paste, --stdout and --stdin may be given"},
      {{"-io"}, "error --stdin --stdout: only one of --copy, --paste, --stdout and --stdin may be given"},
      {{"--part-size"}, "error --part-size: needs a SIZE, such as 64K or 1M (try 'hexnote --help')"},
      {{"a.bin", "--part-size"}, "error --part-size: needs a SIZE, such as 64K or 1M (try 'hexnote --help')"},
      {{"--part-size", "1G", "a.bin"},
       "error --part-size: not a SIZE: 1G (a number of bytes, or of KiB or MiB with K or M, such as 64K)"},
      {{"--part-size", "64K", "-p"}, "error --part-size: is for putting a FILE; a dump in parts is read without it"},
      {{"--follow"}, "error --follow: goes with --paste only (try 'hexnote --help')"},
      {{"-i", "--follow"}, "error --follow: goes with --paste only (try 'hexnote --help')"},
      {{"--copy=a.bin"}, "error --copy: takes no value (try 'hexnote --help')"},
  };
  // on_disk is left empty, which the rows ending in "no file of that name" depend on.
  for (const auto& row : rows) EXPECT_EQ(reading(row.words), row.reading) << ::testing::PrintToString(row.words);
}

TEST(Options, SizesTakeKAndM) {
  EXPECT_EQ(size_of("0"), 0u);
  EXPECT_EQ(size_of("65536"), 65536u);
  EXPECT_EQ(size_of("64k"), 65536u);
  EXPECT_EQ(size_of("1M"), 1048576u);
  // 17592186044415 is 2^44 - 1, the largest count of MiB whose bytes fit in 64 bits. The ull
  // suffix keeps the shift by 20 in 64 bits.
  EXPECT_EQ(size_of("17592186044415M"), 17592186044415ull << 20);
  // 17592186044416M would be exactly 2^64 bytes, which must give no value instead of wrapping to
  // 0. The twenty nines are already too large before any suffix.
  for (const char* bad : {"", "K", "-1", "1.5M", "1 M", "1MB", "0x10", "17592186044416M", "99999999999999999999"}) {
    EXPECT_EQ(size_of(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace hexnote

// What only the Windows build meets: its start-up, names in UTF-16 and in
// the ANSI code page, long paths and device names.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "end_to_end.h"

namespace hexnote::testing {
namespace {

namespace fs = std::filesystem;

class OnWindows : public EndToEnd {
 protected:
  void SetUp() override {
    if (!on_windows()) GTEST_SKIP() << "Windows only";
    EndToEnd::SetUp();
  }

  void make_folders(const std::string& name) {
    fs::create_directories(work_ / name);
    for (fs::path folder = work_ / name; folder != work_; folder = folder.parent_path()) {
      fs::permissions(folder, fs::perms::all);
    }
  }

  // Puts `argument` and expects a dump of `bytes` carrying `carried`.
  void expect_put(const std::string& argument, const std::string& carried, std::string_view bytes,
                  const RunOptions& options = {}) {
    const Outcome outcome = run({argument}, options);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(seen(), expected_put_file(carried, bytes));
  }

  // Puts the arguments `args` and expects a dump of `bytes` carrying `carried`.
  void expect_put_args(const std::vector<std::string>& args, const std::string& carried, std::string_view bytes) {
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(seen(), expected_dump(carried, bytes));
  }

  // Pastes `text` and expects the file `name` made or replaced as `bytes`,
  // and nothing else made.
  void expect_get(std::string_view text, const std::string& name, std::string_view bytes,
                  const RunOptions& options = {}) {
    const std::set<std::string> before = listing();
    paste(text);
    const Outcome outcome = run({}, options);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read(name), bytes);
    std::set<std::string> expected = before;
    expected.insert(name);
    EXPECT_EQ(listing(), expected);
  }

  // The short alias Windows gives the file `name` in the run's directory.
  std::string short_alias(const std::string& name) const {
    const std::string command = "cd '" + work_.string() + "' && LC_ALL=C.UTF-8 wine cmd /c dir /x";
    FILE* listing = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, listing)) > 0;) text.append(buffer, got);
    pclose(listing);
    const std::size_t at = text.find(" " + name + "\r");
    if (at == std::string::npos) return {};
    // A folder's alias may be followed by several blanks.
    std::size_t end = at;
    while (end > 0 && text[end - 1] == ' ') --end;
    const std::size_t start = text.rfind(' ', end - 1) + 1;
    return text.substr(start, end - start);
  }
};

// Latin with accents, Greek, Cyrillic, CJK and an emoji outside the BMP.
const std::vector<std::string> kWorldNames = {
    "résumé.pdf", "Łódź.txt", "Αθήνα.txt", "Привет.bin", "日本.bin", "表.bin", "😀.bin",
};

// A folder holding the locale ja_JP.UTF-8, made here so that wine runs with
// code page 932 while it still passes names to Linux in UTF-8; empty when the
// locale sources are missing.
const std::string& japanese_locale_folder() {
  static TempFolder made;
  static const std::string folder = [] {
    const std::string command = "localedef -i ja_JP -f UTF-8 -c '" + (made / "ja_JP.UTF-8") + "' > /dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    return fs::exists(made.path() / "ja_JP.UTF-8" / "LC_CTYPE") ? made.path().string() : std::string();
  }();
  return folder;
}

TEST_F(OnWindows, TheEditorFoundIsTheEditorStarted) {
  // A notepad.bat in folders whose names mean something to the command
  // processor, or to a careless reading of PATH; decoys where a misreading
  // would lead, which must never run.
  const auto place = [this](const std::string& folder, bool decoy) {
    fs::create_directories(root_ / folder);
    if (decoy) {
      std::ofstream(root_ / folder / "notepad.bat") << "@echo off\r\n>\"%HEXNOTE_EDITOR_STATE%\\decoy\" echo ran\r\n";
    } else {
      fs::copy_file(fs::path(HEXNOTE_SOURCE_DIR) / "tests" / "editor_double" / "notepad.bat",
                    root_ / folder / "notepad.bat");
    }
  };
  const auto entry = [this](const std::string& folder) { return windows_spelling(root_ / folder); };
  place("pWindows_NTq", true);
  place("aWindows_NTb", true);
  place("x", true);
  const struct {
    std::string folder;       // where the editor double is
    std::string search_path;  // as PATH has it, before the decoy folders
  } started[] = {
      // Quoted, a ";" is part of the folder's name.
      {"a;b", "\"" + entry("a;b") + "\";" + entry("x")},
      {"c&d^e(f)'g,h=i j", entry("c&d^e(f)'g,h=i j")},
      {"a!OS!b", entry("a!OS!b")},
  };
  for (const auto& row : started) {
    SCOPED_TRACE(row.folder);
    place(row.folder, false);
    write("x.bin", "data");
    // The batch double returns at once and shows no window.
    expect_warning(run({"x.bin"}, {.windows_search_path = row.search_path}), kReturnedAtOnce);
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jputhexdump.txt"});
    EXPECT_FALSE(fs::exists(state_ / "decoy"));
    fs::remove(state_ / "decoy");
    fs::remove_all(root_ / row.folder);
  }
  // No quoting keeps the command processor from expanding "%OS%", even
  // within quotation marks: refused, naming what was found.
  place("p%OS%q", false);
  const Outcome outcome = run({"x.bin"}, {.windows_search_path = entry("p%OS%q") + ";" + entry("x")});
  expect_failure(outcome, "hexnote: notepad: " + entry("p%OS%q") + "\\notepad.bat is not started: ");
  EXPECT_TRUE(editor_calls().empty());
  EXPECT_FALSE(fs::exists(state_ / "decoy"));
  EXPECT_EQ(listing(), std::set<std::string>{"x.bin"});
}

TEST_F(OnWindows, TheEditorLooksUpItsOwnProgramsOutsideTheCurrentFolder) {
  // A notepad.bat that starts another editor by its bare name would find a
  // "code.bat" in the run's folder first, unless the command processor is
  // told to leave that folder out of its search. wine's command processor
  // ignores the setting, so the setting itself is what is checked here.
  fs::create_directories(root_ / "wrapper");
  std::ofstream(root_ / "wrapper" / "notepad.bat")
      << "@echo off\r\n"
         "type %1 > nul\r\n"
         "if defined NoDefaultCurrentDirectoryInExePath >\"%HEXNOTE_EDITOR_STATE%\\searched\" echo set\r\n";
  write("x.bin", "data");
  // It returns at once and shows no window.
  expect_warning(run({"x.bin"}, {.windows_search_path = windows_spelling(root_ / "wrapper")}), kReturnedAtOnce);
  EXPECT_TRUE(fs::exists(state_ / "searched"));
}

TEST_F(OnWindows, AWildcardArgumentBecomesTheOneFileItMatches) {
  write("a1.bin", "one");
  write("b.bin", "B");
  make_folder("docs");
  write("docs/x.pdf", "in docs");
  expect_put("a*.bin", "a1.bin", "one");
  expect_put("docs/*.pdf", "docs/x.pdf", "in docs");
  // Matches are found in UTF-16, not in the ANSI code page.
  write("Привет.bin", "hello");
  expect_put("Прив*.bin", "Привет.bin", "hello");
  // "?" is one character, also one outside the Basic Multilingual Plane,
  // which UTF-16 spells in two units.
  make_folder("e");
  write("e/\U0001f600.bin", "smile");
  expect_put("e/?.bin", "e/\U0001f600.bin", "smile");
  expect_put("e/\U0001f600?bin", "e/\U0001f600.bin", "smile");
}

TEST_F(OnWindows, AShortAliasOfAFileOfHexnotesOwnIsRefusedBeforeAnythingIsMade) {
  // Wine's alias of the partial file, the same in every folder, and the
  // forms Windows gives it and the others.
  for (const char* alias : {"_JGE~OPJ.PAR", "JGETHE~1.PAR", "sub/jgethe~2.old", "JPUTHE~1.TXT", "_JGE~X1Z.LOC"}) {
    SCOPED_TRACE(alias);
    paste(expected_dump(alias, "data"));
    const Outcome outcome = run({});
    expect_failure(outcome, std::string(alias) + ": refused: this may be the short alias of a file of hexnote's own");
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(OnWindows, AWildcardMatchesLongNamesNotTheirShortAliases) {
  // The disk's search also matches a pattern against each short alias:
  // "notes.pdfx" is NOTES~1.PDF (or NOTE~3CY.PDF under wine) to it.
  make_folder("w");
  write("w/notes.pdfx", "not a pdf");
  write("w/a long name.docx", "not a doc");
  expect_failure(run({"w/*.pdf"}), "w/*.pdf: No such file or directory (no file matches the wildcard)");
  expect_failure(run({"w/*.doc"}), "w/*.doc: No such file or directory (no file matches the wildcard)");
  EXPECT_TRUE(editor_calls().empty());
  write("w/report.pdf", "a pdf");
  expect_put("w/*.pdf", "w/report.pdf", "a pdf");
  expect_put("w/NOTES.PDF?", "w/notes.pdfx", "not a pdf");
  // A name without a dot still matches "*.*", and one without an extension "*.".
  make_folder("v");
  write("v/README", "read me");
  expect_put("v/*.*", "v/README", "read me");
  expect_put("v/*.", "v/README", "read me");
}

TEST_F(OnWindows, WildcardMatchesAreNeverJoinedIntoOneName) {
  // Joined, the matches a and b would name the file "a b".
  write("a", "A");
  write("b", "B");
  write("a b", "the other file");
  write("a1.bin", "one");
  write("a2.bin", "two");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } rows[] = {
      {{"?"}, "hexnote: ?: the wildcard matches 2 files; name one of them"},
      {{"a*.bin"}, "hexnote: a*.bin: the wildcard matches 2 files; name one of them"},
      {{"none*.bin"}, "hexnote: none*.bin: No such file or directory (no file matches the wildcard)"},
      {{"a", "b*"}, "hexnote: a b*: the wildcard b* matches b, which is not joined with other arguments into one "
                    "name; put the whole name in quotation marks"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const Outcome outcome = run(row.args);
    expect_failure(outcome, row.line);
    EXPECT_EQ(error_lines(outcome), std::vector<std::string>{row.line});
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_EQ(listing(), (std::set<std::string>{"a", "b", "a b", "a1.bin", "a2.bin"}));
  }
  // Words typed, not matched, are still joined.
  expect_put_args({"a", "b"}, "a b", "the other file");
}

TEST_F(OnWindows, ArgumentEndingInABackslashNamesAFolder) {
  make_folder("dir");
  expect_failure(run({work_path_for_program() + "\\dir\\"}), "Is a directory");
  EXPECT_EQ(listing(), std::set<std::string>{"dir/"});
}

TEST_F(OnWindows, NamesInAnyScriptArePutAndRebuilt) {
  for (const std::string& name : kWorldNames) {
    SCOPED_TRACE(name);
    write(name, "content of " + name);
    expect_put(name, name, "content of " + name);
    EXPECT_EQ(editor_calls(), std::vector<std::string>{"jputhexdump.txt"});
  }
  // Dropped from a folder with such a name onto the program, and rebuilt in
  // another folder.
  make_folder("Документы");
  for (const std::string& name : kWorldNames) {
    SCOPED_TRACE(name);
    write("Документы/" + name, "dropped " + name);
    expect_put(path_for_program("Документы/" + name), name, "dropped " + name);
    expect_get(copied(), name, "dropped " + name);
  }
  expect_get(expected_dump("Документы/日本.bin", "into the folder"), "Документы/日本.bin", "into the folder");
}

TEST_F(OnWindows, GetReadsNamesSavedAsUtf8OrInTheAnsiCodePage) {
  const struct {
    std::string in_text;
    std::string file;
  } cases[] = {
      {"résumé.pdf", "résumé.pdf"},
      {"Привет.bin", "Привет.bin"},
      {"😀.bin", "😀.bin"},
      // Code page 1252, as Notepad saves "ANSI" on a Western system.
      {"r\xe9sum\xe9.pdf", "résumé.pdf"},
      {"\x80 f\xfcr \xc4pfel.txt", "€ für Äpfel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    expect_get(expected_dump(c.in_text, "data"), c.file, "data");
    fs::remove(work_ / c.file);
  }
}

TEST_F(OnWindows, CodePage932NamesArePutAndRead) {
  RunOptions japanese;
  japanese.windows_locale = "ja_JP.UTF-8";
  japanese.locale_folder = japanese_locale_folder();
  if (japanese.locale_folder.empty()) {
    if (under_ci()) {
      FAIL() << "localedef cannot make ja_JP.UTF-8: install the locales package";
    }
    GTEST_SKIP() << "localedef cannot make ja_JP.UTF-8";
  }
  // In code page 932 the second byte of 表 (95 5C) is a backslash.
  write("表.bin", "hyou");
  expect_put("表.bin", "表.bin", "hyou", japanese);
  expect_put(work_path_for_program() + "\\表.bin", "表.bin", "hyou", japanese);
  fs::remove(work_ / "表.bin");
  expect_get(expected_dump("\x95\x5c.bin", "from ANSI"), "表.bin", "from ANSI", japanese);
  expect_get(expected_dump("\x83\x5c\x83\x74\x83\x67.txt", "from ANSI"), "ソフト.txt", "from ANSI", japanese);
  expect_get(expected_dump("日本.bin", "from UTF-8"), "日本.bin", "from UTF-8", japanese);
}

TEST_F(OnWindows, TheFileNamedIsTheFileDumped) {
  // Through the ANSI code page these names once fell to their look-alikes.
  write("report.pdf", "plain");
  write("ｒｅｐｏｒｔ.pdf", "full width");
  write("Lodz.txt", "plain");
  write("Łódź.txt", "Polish");
  expect_put("ｒｅｐｏｒｔ.pdf", "ｒｅｐｏｒｔ.pdf", "full width");
  expect_put("Łódź.txt", "Łódź.txt", "Polish");
  fs::remove(work_ / "ｒｅｐｏｒｔ.pdf");
  fs::remove(work_ / "Łódź.txt");
  for (const char* name : {"ｒｅｐｏｒｔ.pdf", "Łódź.txt"}) {
    SCOPED_TRACE(name);
    expect_failure(run({name}), std::string(name) + ": No such file or directory");
    EXPECT_TRUE(editor_calls().empty());
  }
}

TEST_F(OnWindows, CarriesTheNameAsTheFileSystemSpellsIt) {
  write("report.pdf", "lower case");
  expect_put("REPORT.PDF", "report.pdf", "lower case");
  // A folder the name carries is spelled as the folder holds it, too.
  make_folder("Docs");
  write("Docs/Inner File.txt", "inside");
  expect_put("DOCS/INNER FILE.TXT", "Docs/Inner File.txt", "inside");
  expect_put(work_path_for_program() + "\\Report.Pdf", "report.pdf", "lower case");
  // wine makes short aliases up from a hash of the name (A_LO~4TE.DOC),
  // Windows numbers them (ALONGF~1.DOC) or has them turned off; the name
  // carried is the long one either way.
  write("a long file name.document", "long");
  const std::string alias = short_alias("a long file name.document");
  ASSERT_FALSE(alias.empty());
  ASSERT_NE(alias, "a long file name.document");
  expect_put(alias, "a long file name.document", "long");
}

TEST_F(OnWindows, ADumpNeverReplacesAFileOfAnotherName) {
  // Windows resolves a short alias, and drops a trailing dot or blank: either
  // would let a dump replace a file it does not name.
  write("a long file name.document", "long");
  write("a.txt", "keep");
  const std::string alias = short_alias("a long file name.document");
  ASSERT_FALSE(alias.empty());
  const struct {
    std::string name;
    std::string phrase;
  } rows[] = {
      {alias, "refused: another name (a short alias) of the existing file a long file name.document"},
      {"a.txt.", "refused: a part of the name ends in a dot or a blank"},
      {"a.txt ", "refused: a part of the name ends in a dot or a blank"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    paste(expected_dump(row.name, "other"));
    expect_failure(run({}), row.phrase);
    EXPECT_EQ(read("a long file name.document"), "long");
    EXPECT_EQ(read("a.txt"), "keep");
    EXPECT_EQ(listing(), (std::set<std::string>{"a long file name.document", "a.txt"}));
  }
}

TEST_F(OnWindows, NamesAWindowsFolderCannotHoldAreRefusedBeforeAnyLookup) {
  // Each of these once reached an existing file or folder of another name,
  // or failed with a reason that named the wrong thing: one name for each
  // way of refusing, the unit tables of the name rules holding the rest.
  write("abcdef.bin", "keep");
  write("a.txt", "keep");
  make_folder("long folder name");
  write("long folder name/inner.bin", "keep");
  const std::string alias = short_alias("long folder name");
  ASSERT_FALSE(alias.empty());
  ASSERT_NE(alias, "long folder name");
  const std::string holds = "refused: the name holds ";
  const std::string cannot = ", which a Windows name cannot hold";
  const struct {
    std::string name;
    std::string phrase;
  } rows[] = {
      {alias + "/inner.bin", "refused: " + alias + " is another name (a short alias) of the existing folder long folder name"},
      {"ab?def.bin", holds + "a \"?\"" + cannot + "; the editor probably saved the text in a code page that lacks some "
                     "of the name's letters: save it as UTF-8"},
      {"abc*.bin", holds + "a \"*\"" + cannot},
      {"abcdef.bin:stream", "refused: the name holds a colon"},
      {"long folder name/CoNiN$.log", "refused: a device name"},
      {"nel\xc2\x85.bin", "nel\\xC2\\x85.bin: refused: the name holds a control character"},
      // Code page 1252 has no letter at 81: Windows reads it as U+0081.
      {"ansi\x81.bin", "ansi\\xC2\\x81.bin: refused: the name holds a control character"},
      {std::string(256, 'n'), ": File name too long"},
      {"a.txt/x.bin", "a.txt: Not a directory (cannot create a file in this folder)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name.substr(0, 40));
    paste(expected_dump(row.name, "other"));
    expect_failure(run({}), row.phrase);
    EXPECT_EQ(read("abcdef.bin"), "keep");
    EXPECT_EQ(read("long folder name/inner.bin"), "keep");
    EXPECT_EQ(listing(), (std::set<std::string>{"a.txt", "abcdef.bin", "long folder name/",
                                                "long folder name/inner.bin"}));
  }
  // Put mode names the same causes.
  expect_failure(run({"a.txt\\x.bin"}), "a.txt\\x.bin: Not a directory");
  expect_failure(run({std::string(256, 'n')}), ": File name too long");
  EXPECT_TRUE(editor_calls().empty());
}

TEST_F(OnWindows, PutRefusesANameUtf8CannotSpell) {
  if (!fs::exists(utf16_launcher())) {
    if (under_ci()) {
      FAIL() << utf16_launcher() << " is missing";
    }
    GTEST_SKIP() << utf16_launcher() << " is missing";
  }
  RunOptions launched;
  launched.through_utf16_launcher = true;
  // A UTF-16 surrogate without its other half, as NTFS names may hold; the
  // check comes before the file is looked for.
  for (const char* name : {"lone\\ud800.bin", "lone\\udc00.bin", "sub/\\udbff"}) {
    SCOPED_TRACE(name);
    expect_failure(run({name}, launched), "refused: the name holds a lone surrogate, which UTF-8 cannot spell");
    EXPECT_TRUE(editor_calls().empty());
    EXPECT_TRUE(listing().empty());
  }
  // A pair is one character, and travels.
  write("\xf0\x9f\x98\x80.bin", "smile");
  expect_put("\\ud83d\\ude00.bin", "\xf0\x9f\x98\x80.bin", "smile", launched);
}

TEST_F(OnWindows, LongPathsWorkInBothModes) {
  const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  make_folders(deep);
  const std::string file = deep + "/x.bin";
  const std::string bytes = random_bytes(5000, 7);
  write(file, bytes);
  ASSERT_GT(path_for_program(file).size(), 300u);
  expect_put(file, file, bytes);
  expect_put(path_for_program(file), "x.bin", bytes);
  expect_put("\\\\?\\" + path_for_program(file), "x.bin", bytes);
  fs::remove(work_ / file);
  expect_get(expected_dump(file, "rebuilt"), file, "rebuilt");
  // An existing file is replaced by way of a temporary file beside it.
  expect_get(expected_dump(file, "replaced"), file, "replaced");

  // The longest name a folder takes, 255 characters, both ways, deep down.
  const std::string longest = deep + "/" + std::string(251, 'n') + ".bin";
  write(longest, "longest");
  expect_put(longest, longest, "longest");
  fs::remove(work_ / longest);
  expect_get(seen(), longest, "longest");
  expect_get(expected_dump(longest, "replaced"), longest, "replaced");
}

TEST_F(OnWindows, DevicesAreNeitherDumpedNorWritten) {
  // A device as the name itself and as a part of its path, in both modes;
  // which names are devices the unit tables of the name rules tell.
  expect_failure(run({"NUL"}), "NUL: refused: a device name");
  expect_failure(run({"C:\\anywhere\\COM¹.log"}), "C:\\anywhere\\COM¹.log: refused: a device name");
  EXPECT_TRUE(editor_calls().empty());
  make_folder("sub");
  for (const char* device : {"CON.txt", "sub/NUL.bin"}) {
    SCOPED_TRACE(device);
    paste(expected_dump(device, "to a device"));
    expect_failure(run({}), std::string(device) + ": refused: a device name");
    EXPECT_EQ(listing(), std::set<std::string>{"sub/"});
  }
}

}  // namespace
}  // namespace hexnote::testing

// The name rules, judged by the rules of both systems wherever the tests run.
#include "app/arguments.h"
#include "app/printable.h"
#include "base/own_names.h"
#include "base/name_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace hexnote {
namespace {

// What put mode makes of an argument text: the name it carries, or why it
// refuses to.
std::string put_outcome(std::string_view argument_text, NameRules rules) {
  // The view owns no characters, so the name is copied into a string before it is returned.
  const std::string_view carried = carried_name(argument_text, rules);
  const std::string refusal = refusal_of_name_to_carry(carried, rules);
  // The prefix lets one expected column hold either a name or a reason. For "C:" by Windows rules
  // nothing is left after the drive, which gives "refused: the name to carry is empty".
  return refusal.empty() ? std::string(carried) : "refused: " + refusal;
}

// Without a backslash the whole text is the name, and with one at the end the name is empty.
// Slashes, blanks and quotation marks do not cut: of two full paths with a blank between them,
// only what follows the very last backslash is left.
TEST(BareName, IsTheTextAfterTheLastBackslash) {
  const struct {
    const char* text;
    const char* name;
  } rows[] = {
      {"image.png", "image.png"},
      {"C:\\work\\data\\image.png", "image.png"},
      {"C:\\a\\x.bin C:\\b\\y.bin", "y.bin"},
      {"C:\\dir\\", ""},
      {"dir/file.bin", "dir/file.bin"},
      {"a\\b/c.bin", "b/c.bin"},
      {"\"quoted name\"", "\"quoted name\""},
      {"a.bin b.bin", "a.bin b.bin"},
  };
  for (const auto& row : rows) EXPECT_EQ(bare_name(row.text), row.name) << row.text;
}

// Backslashes cut by both rule sets. After that a relative path keeps its folders, but an absolute
// one, or one with a ".." part, is cut down to its last part. So "a\../c.bin" first becomes
// "../c.bin" and then "c.bin".
TEST(CarriedName, IsANameGetModeAcceptsOrARefusal) {
  const struct {
    std::string text;
    const char* posix;
    // Only these rules take a letter and colon at the front as a drive and drop it. The colon in
    // "Screenshot 10:30.png" is no drive's, stays in the name and gets it refused.
    const char* windows;
  } rows[] = {
      {"x.bin", "x.bin", "x.bin"},
      {"docs/x.bin", "docs/x.bin", "docs/x.bin"},
      {"./x.bin", "./x.bin", "./x.bin"},
      {"/home/u/x.bin", "x.bin", "x.bin"},
      {"../pn/x.bin", "x.bin", "x.bin"},
      {"docs/../x.bin", "x.bin", "x.bin"},
      {"//server/share/x.bin", "x.bin", "x.bin"},
      {"C:\\docs\\report.pdf", "report.pdf", "report.pdf"},
      {"\\\\server\\share\\x.bin", "x.bin", "x.bin"},
      {"\\\\?\\C:\\long\\x.bin", "x.bin", "x.bin"},
      {"a\\b/c.bin", "b/c.bin", "b/c.bin"},
      {"a\\../c.bin", "c.bin", "c.bin"},
      // A colon is part of a POSIX name; on Windows it names a drive.
      {"C:/docs/x.bin", "C:/docs/x.bin", "x.bin"},
      {"C:x.bin", "C:x.bin", "x.bin"},
      {"C:", "C:", "refused: the name to carry is empty"},
      {"Screenshot 10:30.png", "Screenshot 10:30.png",
       "refused: the dump would carry a name that cannot be rebuilt: the name holds a colon"},
      {"\xe8\xa1\xa8.bin", "\xe8\xa1\xa8.bin", "\xe8\xa1\xa8.bin"},
      {"dir\\", "refused: the name to carry is empty", "refused: the name to carry is empty"},
      {"/home/u/", "refused: the name to carry is empty", "refused: the name to carry is empty"},
      {"nl\nname", "refused: the name holds a line break", "refused: the name holds a line break"},
      {"/tmp/cr\rname", "refused: the name holds a line break", "refused: the name holds a line break"},
      {"eof\x1a.bin", "refused: the name holds a byte 26 (Ctrl-Z)",
       "refused: the name holds a byte 26 (Ctrl-Z)"},
      // Devices and a UTF-16 surrogate without its other half are Windows'
      // own; a POSIX name is bytes, of any encoding.
      {"C:\\x\\nul.txt", "nul.txt", "refused: a device name"},
      {"CONIN$", "CONIN$", "refused: a device name"},
      {"sub/conout$.log", "sub/conout$.log", "refused: a device name"},
      {"lone\xed\xa0\x80.bin", "lone\xed\xa0\x80.bin",
       "refused: the name holds a lone surrogate, which UTF-8 cannot spell"},
      {"C:\\x\\\xed\xb0\x80", "\xed\xb0\x80", "refused: the name holds a lone surrogate, which UTF-8 cannot spell"},
      {"r\xe9sum\xe9.pdf", "r\xe9sum\xe9.pdf", "refused: the name holds a lone surrogate, which UTF-8 cannot spell"},
      {"\xf0\x9f\x98\x80.bin", "\xf0\x9f\x98\x80.bin", "\xf0\x9f\x98\x80.bin"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(put_outcome(row.text, NameRules::kPosix), row.posix) << row.text;
    EXPECT_EQ(put_outcome(row.text, NameRules::kWindows), row.windows) << row.text;
  }
}

// An empty result means the name is accepted. Where several reasons fit, the rows also fix which
// one is given: "PRN..." is a device rather than a trailing dot, ".." leads out rather than being
// made of dots, and "C:\x" holds a colon rather than being absolute.
TEST(TargetName, RefusesNamesThatCannotBeRebuiltSafely) {
  // This holds for folders as well as for the last part, so "sub./x" is refused too. A part that
  // is just "." is exempt, as in "./x".
  const char* const kTrailing = "a part of the name ends in a dot or a blank, which Windows drops";
  // One ".." part is enough, and the path is not resolved first: "a\..\b" is refused although it
  // would end inside the folder. Backslashes separate parts here even by POSIX rules. "..x" has no
  // such part and passes.
  constexpr const char* kOut = "the name leads out of the current folder";
  // These are the bytes below 0x20, 0x7F, and U+0080 to U+009F spelled in UTF-8 as 0xC2 with a
  // second byte. The next character, U+00A0, passes, and so does a lone byte 0x83, which is not
  // the UTF-8 spelling of a control.
  constexpr const char* kControl = "the name holds a control character";
  // The last part decides, so "sub/. ." is refused by both rule sets, while "a/.../b" is only a
  // matter of trailing dots, and only on Windows.
  constexpr const char* kDots = "the name is made only of blanks and dots";
  constexpr const char* kColon = "the name holds a colon";
  // A slash at the end is refused by both rule sets, a backslash at the end only by Windows rules.
  constexpr const char* kNoFile = "the name ends in a folder separator: it names no file";
  // Each part of the path is judged by what stands before its first dot, without trailing blanks
  // and in any case: "Aux .txt" and "NUL/x.bin" are devices. COM and LPT need exactly one digit,
  // which may be a superscript 1, 2 or 3, so "COM10" and "LPT" are ordinary names.
  constexpr const char* kDevice = "a device name";
  const auto kHolds = [](const char* what) {
    return "the name holds " + std::string(what) + ", which a Windows name cannot hold";
  };
  const std::string kQuestion = kHolds("a \"?\"") +
                                "; the editor probably saved the text in a code page that lacks some of the "
                                "name's letters: save it as UTF-8";
  const struct {
    // A std::string with a given length is needed for the row with a NUL byte; a plain pointer
    // would end the name there and test "x" instead.
    std::string name;
    std::string posix;
    std::string windows;
  } rows[] = {
      {"x.bin", "", ""},
      {"sub/x.bin", "", ""},
      {"sub\\x.bin", "", ""},
      {"./x.bin", "", ""},
      {"..x", "", ""},
      {"x..", "", kTrailing},
      {"a/.../b", "", kTrailing},
      {".hidden", "", ""},
      {". x", "", ""},
      {"my file.bin", "", ""},
      {"r\xc3\xa9sum\xc3\xa9.pdf", "", ""},
      {"", "the name is empty", "the name is empty"},
      {std::string(32768, 'n'), "the name is too long", "the name is too long"},
      {std::string("x\0y", 3), "the name holds a NUL byte", "the name holds a NUL byte"},
      {"bell\a.bin", kControl, kControl},
      {"\x1b[31mred", kControl, kControl},
      {"tab\there", kControl, kControl},
      {"sub\x1f/x", kControl, kControl},
      {"del\x7f", kControl, kControl},
      // The C1 controls U+0080 to U+009F, such as CSI (U+009B) and NEL.
      {"csi\xc2\x9b" "31m", kControl, kControl},
      {"c1\xc2\x80.bin", kControl, kControl},
      {"nel\xc2\x85", kControl, kControl},
      {"sub\xc2\x9f/x", kControl, kControl},
      {"nbsp\xc2\xa0.bin", "", ""},
      // A byte that starts no UTF-8 sequence is a letter of another encoding
      // on POSIX systems (here code page 932).
      {"\x83\x5c\x83\x74.txt", "", ""},
      {"/etc/passwd", "the name is absolute", "the name is absolute"},
      {"\\x", "the name is absolute", "the name is absolute"},
      {"//server/share/x", "the name is absolute", "the name is absolute"},
      {"\\\\server\\share\\x", "the name is absolute", "the name is absolute"},
      {"C:x", "", kColon},
      {"C:\\x", "", kColon},
      {"x.bin:stream", "", kColon},
      {"Screenshot 10:30.png", "", kColon},
      {"..", kOut, kOut},
      {"../x", kOut, kOut},
      {"..\\x", kOut, kOut},
      {"sub/../../x", kOut, kOut},
      {"sub/..", kOut, kOut},
      {"a\\..\\b", kOut, kOut},
      {".", kDots, kDots},
      {"...", kDots, kDots},
      {" ", kDots, kDots},
      {" . ", kDots, kDots},
      {"sub/. .", kDots, kDots},
      {"x.bin/", kNoFile, kNoFile},
      {"sub/", kNoFile, kNoFile},
      {"sub\\", "", kNoFile},
      {"a.txt.", "", kTrailing},
      {"a.txt ", "", kTrailing},
      {"sub./x", "", kTrailing},
      {"./x", "", ""},
      {"a<b", "", kHolds("a \"<\"")},
      {"a>b", "", kHolds("a \">\"")},
      {"say \"hi\".txt", "", kHolds("a quotation mark")},
      {"a|b", "", kHolds("a \"|\"")},
      {"*.bin", "", kHolds("a \"*\"")},
      {"ab?def.bin", "", kQuestion},
      {"???????.bin", "", kQuestion},
      {"sub?/x.bin", "", kQuestion},
      {"CON", "", kDevice},
      {"con.txt", "", kDevice},
      {"LPT1.log", "", kDevice},
      {"nul", "", kDevice},
      {"Aux .txt", "", kDevice},
      {"PRN...", "", kDevice},
      {"CON  ", "", kDevice},
      {"COM0", "", kDevice},
      {"com9.tar.gz", "", kDevice},
      {"LPT\xc2\xb9.txt", "", kDevice},
      {"COM\xc2\xb2", "", kDevice},
      {"com\xc2\xb3.log", "", kDevice},
      {"sub/CON.txt", "", kDevice},
      {"CONIN$", "", kDevice},
      {"conout$", "", kDevice},
      {"CoNiN$.txt", "", kDevice},
      {"conout$ .log", "", kDevice},
      {"sub/CONIN$/x", "", kDevice},
      {"CONIN", "", ""},
      {"CONOUT$x", "", ""},
      {"NUL/x.bin", "", kDevice},
      {"CONSOLE.txt", "", ""},
      {"COM10", "", ""},
      {"LPT", "", ""},
      {"xNUL", "", ""},
      {"NUL_.txt", "", ""},
      {"COM\xc2\xb4", "", ""},
  };
  for (const auto& row : rows) {
    // The cut at 40 bytes keeps the name of 32768 letters from flooding a failure message, and
    // printable() spells out the control bytes.
    const std::string shown = printable(row.name.substr(0, 40));
    EXPECT_EQ(refusal_of_target_name(row.name, NameRules::kPosix), row.posix) << shown;
    EXPECT_EQ(refusal_of_target_name(row.name, NameRules::kWindows), row.windows) << shown;
  }
}

// Each row gives get mode's refusal, and put mode's is worked out from it in the loop below, so
// that a rule added to one mode alone makes this test fail.
TEST(ModeNameRules, BothModesRefuseTheSameNamesBeyondWhatOnlyPutModeMeets) {
  // Refused by both rule sets and in any part of the path, folders included. The marks U+200E,
  // U+200F and U+061C count as well as the embeddings, overrides and isolates.
  const std::string kBidi =
      "the name holds a bidirectional control, which changes the order its letters are shown in, so that it could "
      "look like another name";
  // U+200B and U+FEFF are refused, but their neighbours U+200C and U+200D pass, since real names
  // need them.
  const std::string kInvisible =
      "the name holds an invisible character (a zero-width space or byte-order mark), which would make it look "
      "like another name";
  const std::string kSeparator = "the name holds a line or paragraph separator, which shows as a line break";
  // The name alone cannot prove an alias, hence "may". The extension has to fit one of hexnote's
  // files too: "JGETHE~1.TXT" is refused and "JGETHE~1.BIN" is not.
  const std::string kAlias = "this may be the short alias of a file of hexnote's own";
  const std::string kCannot = "the dump would carry a name that cannot be rebuilt: ";
  const struct {
    std::string name;
    std::string posix;    // get mode's refusal by POSIX rules, and put mode's after kCannot
    std::string windows;  // the same by Windows rules
  } rows[] = {
      {"x.bin", "", ""},
      {"invoice\u202efdp.exe", kBidi, kBidi},
      {"\u202ax", kBidi, kBidi},
      {"\u2066x\u2069.txt", kBidi, kBidi},
      {"x\u2067", kBidi, kBidi},
      {"\u200ex", kBidi, kBidi},
      {"x\u200f.bin", kBidi, kBidi},
      {"\u061cx", kBidi, kBidi},
      {"sub\u202d/x.bin", kBidi, kBidi},
      {"\ufeffx.bin", kInvisible, kInvisible},
      {"zero\u200bwidth", kInvisible, kInvisible},
      {"a\u2028b", kSeparator, kSeparator},
      {"a\u2029b", kSeparator, kSeparator},
      // The joiners, which Persian and Indic names and emoji need.
      {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645.txt", "", ""},
      {"\U0001f469\u200d\U0001f4bb.png", "", ""},
      {"\u0915\u094d\u200d\u0937.txt", "", ""},
      // Short aliases of hexnote's own files, as Windows and wine make
      // them; by POSIX rules they are names like any other.
      {"_JGE~OPJ.PAR", "", kAlias},
      {"_jge~opj.par", "", kAlias},
      {"sub\\JGETHE~1.PAR", "", kAlias},
      {"JGETHE~1.TXT", "", kAlias},
      {"JPUTHE~2.TXT", "", kAlias},
      {"JG1A2B~1.LOC", "", kAlias},
      {"_JPU~X7Q.OLD", "", kAlias},
      {"JGETHE~1.BIN", "", ""},
      {"REPORT~1.PDF", "", ""},
      {"JGETHEXDUMP.TXT", "", "this is an exchange file of hexnote's"},
      {"sub/.jputhexdump.txt.lock", "this is the lock of an exchange file of hexnote's",
       "this is the lock of an exchange file of hexnote's"},
      {"sub\\.jgethexdump.txt.part", "", "this is a working file of hexnote's"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(printable(row.name));
    for (const auto& [rules, get] : {std::pair{NameRules::kPosix, row.posix}, std::pair{NameRules::kWindows, row.windows}}) {
      EXPECT_EQ(refusal_of_name_to_rebuild(row.name, rules), get);
      // Put mode says a rule of names to rebuild is one the dump would
      // break; its own names it refuses as they are.
      const bool own = get.starts_with("this ");
      // The condition groups as (empty or own) ? get : prefixed. "x.bin" expects an empty text
      // from both modes, a name with U+202E expects the prefix and then the reason, and an alias
      // by Windows rules expects the reason unchanged. Telling hexnote's own names apart rests on
      // their reasons, and no others, starting with "this ".
      EXPECT_EQ(refusal_of_name_to_carry(row.name, rules), get.empty() || own ? get : kCannot + get);
    }
  }
  // What a Begin line cannot hold is put mode's alone: get mode never
  // reads such a name.
  for (const std::string name : {"", "a\r\nb", "eof\x1a"}) {
    // It is enough here that there is some reason; the CarriedName rows check the wording.
    EXPECT_NE(refusal_of_name_to_carry(name, NameRules::kPosix), "");
  }
}

// An alias has at most 8 characters before the dot, with a tilde and something after it, and the
// long name's extension cut to three letters. Before the tilde stand the long name's first
// letters, or two of them and a hexadecimal hash. So ".jgethexdump.txt.part" loses its first dot
// and gives "JGETHE~1.PAR", or "JG4F2A~1.PAR" with the hash 4F2A. "JGXXXX~1.PAR" fails because X
// is no hexadecimal digit.
TEST(ShortAlias, MatchesTheFormsWindowsAndWineGiveALongName) {
  const struct {
    const char* part;
    const char* long_name;
    bool may_be;
  } rows[] = {
      {"_JGE~OPJ.PAR", ".jgethexdump.txt.part", true},   // wine: "_" for the dot, a hash
      {"JGETHE~1.PAR", ".jgethexdump.txt.part", true},   // Windows: the dot dropped
      {"jgethe~2.par", ".jgethexdump.txt.part", true},
      {"JG4F2A~1.PAR", ".jgethexdump.txt.part", true},   // Windows' hash form
      {"JGETHE~1.TXT", "jgethexdump.txt", true},
      {"JGETHE~1", "jgethexdump", true},
      {"JGETHE~1.PAR", ".jgethexdump.txt.lock", false},  // another extension
      {"JGETHE~1", ".jgethexdump.txt.part", false},
      {"JGETHX~1.PAR", ".jgethexdump.txt.part", false},  // other letters
      {"JGETHE1.PAR", ".jgethexdump.txt.part", false},   // no tilde
      {"JGETHE~.PAR", ".jgethexdump.txt.part", false},   // nothing after it
      {"JGETHEXD~1.PAR", ".jgethexdump.txt.part", false},  // longer than 8
      {"JGETHE~1.PART", ".jgethexdump.txt.part", false},
      {"~1.PAR", ".jgethexdump.txt.part", false},
      {"JGXXXX~1.PAR", ".jgethexdump.txt.part", false},  // no hexadecimal hash
  };
  for (const auto& row : rows) {
    EXPECT_EQ(may_be_short_alias_of(row.part, row.long_name), row.may_be) << row.part << " " << row.long_name;
  }
}

// For "DOCS/A.BIN" with the path "C:\x\DOCS/A.BIN" the lookup is asked for "C:\x\DOCS", which
// gives "Docs", and then for the whole path, which gives "a.bin"; the result is "Docs/a.bin". The
// paths asked for keep the spelling they came with, even after a folder in them has been
// respelled.
TEST(Respelled, SpellsEachPartAsTheMatchingLeadingPartOfThePathGives) {
  // A file system that knows these names, in their own spelling.
  const std::map<std::string, std::string> stored = {
      {"REPORT~1.PDF", "report.pdf"},  {"docs/REPORT.PDF", "report.pdf"}, {"docs", "Docs"},
      {"C:\\x\\DOCS", "Docs"},       {"C:\\x\\DOCS/A.BIN", "a.bin"}, {"a/b", "B"}};
  // An empty answer means the file system does not know the path, and that part then keeps its
  // spelling, as in "unknown/name".
  const auto spelling_of = [&](const std::string& path) {
    const auto found = stored.find(path);
    return found == stored.end() ? std::string() : found->second;
  };
  const struct {
    const char* carried;
    // The carried name is the tail of this path. The folders before it are used in the lookups but
    // never appear in the result.
    const char* path;
    const char* expected;
  } rows[] = {
      {"REPORT~1.PDF", "REPORT~1.PDF", "report.pdf"},
      {"docs/REPORT.PDF", "docs/REPORT.PDF", "Docs/report.pdf"},
      {"DOCS/A.BIN", "C:\\x\\DOCS/A.BIN", "Docs/a.bin"},
      {"a/b/", "a/b/", "a/B/"},
      {"./x", "./x", "./x"},
      {"unknown/name", "unknown/name", "unknown/name"},
      {"y.bin", "C:/far/away/y.bin", "y.bin"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(respelled(row.carried, row.path, spelling_of), row.expected) << row.path;
  }
}

// Whole UTF-8 characters stay, apart from controls and those that reorder or hide text. Whatever
// is escaped is written byte by byte, so U+202E becomes \xE2\x80\xAE and a character cut short
// becomes one escape for each byte it has left. A backslash is not escaped itself, so the result
// is for showing and cannot be reliably turned back into the name.
TEST(Printable, EscapesWhatCouldDriveATerminalAndKeepsTheRest) {
  const struct {
    // Some literals are split after a hexadecimal escape because the escape takes in every
    // hexadecimal digit that follows: unsplit, the 31 of "31m" would become part of it.
    std::string text;
    const char* shown;
  } rows[] = {
      {"plain name.bin", "plain name.bin"},
      {"C:\\docs\\x.bin", "C:\\docs\\x.bin"},
      {"r\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
       "r\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
      {"bell\a\x1b[31m.bin", "bell\\x07\\x1B[31m.bin"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"del\x7f", "del\\x7F"},
      {"csi\xc2\x9b" "31m", "csi\\xC2\\x9B31m"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
      {"csi\x9b" "31m", "csi\\x9B31m"},
      {"r\xe9sum\xe9", "r\\xE9sum\\xE9"},
      {"cut\xe6\x97", "cut\\xE6\\x97"},
      {"lone\xed\xa0\x80", "lone\\xED\\xA0\\x80"},
      // What reorders or hides the letters around it.
      {"invoice\u202efdp.exe", "invoice\\xE2\\x80\\xAEfdp.exe"},
      {"\ufeffx.bin", "\\xEF\\xBB\\xBFx.bin"},
      {"a\u2028b\u200bc\u061c", "a\\xE2\\x80\\xA8b\\xE2\\x80\\x8Bc\\xD8\\x9C"},
      {"\U0001f469\u200d\U0001f4bb", "\U0001f469\u200d\U0001f4bb"},
  };
  // A failure is labelled with the expected escaped text, not with the raw bytes.
  for (const auto& row : rows) EXPECT_EQ(printable(row.text), row.shown) << row.shown;
}

}  // namespace
}  // namespace hexnote

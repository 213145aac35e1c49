// The forms a marker line (the Begin and End lines and the lines of facts
// after the End line, all starting with "--") takes when mail, chat or a
// keyboard changes text on its way: typographic dashes and quotation marks,
// Unicode blanks, invisible characters before it, and quoting before every
// line of the text. Data lines are hexadecimal and need none of this.
#ifndef HEXNOTE_DUMP_MARKER_LINE_FORMS_H_
#define HEXNOTE_DUMP_MARKER_LINE_FORMS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace hexnote {

// Longest quoting taken off a line: a run of '>', blanks and tabs ("> ",
// ">>", "> > ", an indent) at its start.
inline constexpr std::size_t kMaxQuoting = 16;

// The most bytes that the forms below add to a marker line as its writer
// wrote it: invisible characters (at most 12 bytes of them before the
// quoting and 12 after it), the quoting, and the longer dashes, blank and
// quotation marks. A reader of lines keeps this much more of a marker line.
inline constexpr std::size_t kMaxMarkerLineForms = 64;

// The quoting at the start of `line`: its longest run of '>', blanks and
// tabs, when that is at most kMaxQuoting characters; empty otherwise.
std::string_view quoting_of(std::string_view line);

// `line` of a dump whose Begin line was quoted with `quoting`, without it:
// a line that holds only the start of the quoting (">" of "> ", as mail
// quotes an empty line) is empty; a line without it is taken as it is.
std::string_view without_quoting(std::string_view line, std::string_view quoting);

// How many bytes at the start of `line` are characters that editors and
// joined texts leave invisible before a line: byte-order marks (U+FEFF),
// zero-width spaces and joiners, and no-break and other Unicode blanks
// (none of ASCII); at most 12 bytes of them.
std::size_t invisible_start_size(std::string_view line);

// Whether `line` is a marker line in one of the forms, read as its writer
// meant it: invisible characters and quoting before it skipped; one or two
// dashes of any kind (any but a single '-') read as "--"; then a word of
// ASCII letters and digits ("Begin", "End", "Size"); a Unicode blank after
// it read as a blank; a typographic quotation mark right after that blank,
// and one that ends the line before its blanks, read as '"', and those
// blanks as blanks, as is a no-break blank right inside guillemets
// (« ab.bin », as French typography sets them). What lies between stays
// as it is (a name may hold any of these). Puts the line as meant in `meant` and the quoting skipped in
// `quoting` (a view of `line`); false, with both unspecified, for any
// other line. Marks in the single bytes of the Windows code pages (0x93,
// 0x97, 0xA0, ...) count where they are not part of UTF-8.
bool read_marker_line(std::string_view line, std::string& meant, std::string_view& quoting);

// Whether a line starting with `start` (which may be cut anywhere) may be a
// marker line in one of the forms, so that a reader of lines keeps more of
// it: false for a line that starts with a hexadecimal digit, as data lines
// do. Never false for a marker line.
bool may_be_marker_line(std::string_view start);

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_MARKER_LINE_FORMS_H_

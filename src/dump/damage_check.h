// Telling a dump text as a writer makes it from one that was damaged on its
// way: padded, joined, quoted, cut or wrapped lines. Reading is not changed
// by it; it only says where the text did not look as written.
#ifndef HEXNOTE_DUMP_DAMAGE_CHECK_H_
#define HEXNOTE_DUMP_DAMAGE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hexnote {

// Collects the damaged lines of one dump, handed over in the order of the
// text with their 1-based numbers in it. Looks at no more of a data line
// than its first 33 characters and whether it is longer than 32, and at a
// marker line only as far as the line reader keeps it, so that the result
// does not depend on where pieces of the text end. Memory stays constant.
class DamageCheck {
 public:
  // The Begin line: clean when a quotation mark follows "--Begin " and ends
  // the line. One whose name is too long to be used, and the End line after
  // it, are not looked at.
  void begin_line(std::uint64_t number, std::string_view line);

  // A data line cut by the line rules. Clean when it is empty, or 32 hex
  // digits, or an even number of fewer when no line with digits follows it
  // before the End line.
  void data_line(std::uint64_t number, std::string_view line);

  // Data lines of exactly 32 hex digits, which are clean.
  void full_lines() {
    if (short_line_ != 0) short_line_follows();
  }

  // The End line: clean when its text after "--End " is the Begin line's
  // text after "--Begin ".
  void end_line(std::uint64_t number, std::string_view line);

  // A line of the dump that holds text not valid in the text's encoding
  // ("an unpaired UTF-16 surrogate"): damaged, whatever else it shows. Comes
  // before the call for the line itself, which then counts it no more.
  void invalid_text(std::uint64_t number, std::string_view problem);

  // The quoting ("> ", an indent) that the dump's Begin line had, taken off
  // every line: the text was not as written, even where no line is
  // damaged once it is taken off.
  void quoted(std::string_view quoting);

  bool damaged() const { return first_line_ != 0 || !quoting_.empty(); }

  // "line 3: a blank after the digits; 2 more lines": the first damaged line
  // of the text, what is wrong with it and how many more are damaged, and
  // then the quoting taken off ("quoted with \"> \" before every line");
  // empty for a clean text.
  std::string summary() const;

  // What is wrong with the Begin line; empty when it is clean.
  const std::string& begin_line_problem() const { return begin_problem_; }

 private:
  // Counts line `number` as damaged; `words` gives what is wrong with it,
  // asked only when it is the first damaged line so far.
  template <class Words>
  void record(std::uint64_t number, Words&& words);
  void short_line_follows();

  bool markers_checked_ = true;  // false for a Begin line too long to use
  std::string begin_tail_;        // the Begin line after "--Begin "
  std::string begin_problem_;
  std::uint64_t first_line_ = 0;  // 0 while the text is clean
  std::string first_problem_;
  std::uint64_t more_lines_ = 0;
  std::uint64_t short_line_ = 0;  // a clean short data line, unless digits follow
  std::size_t short_digits_ = 0;
  std::uint64_t invalid_line_ = 0;  // the last line with text not valid in the encoding
  std::string invalid_problem_;
  std::string quoting_;
};

// The quoting taken off a dump's lines in plain words: "quoted with \"> \"
// before every line", "indented by 4 blanks".
std::string quoting_words(std::string_view quoting);

// What is wrong with a Begin line in plain words ("a blank after the name");
// empty when it is clean.
std::string begin_line_problem(std::string_view line);

// What is wrong with an End line, for a Begin line whose text after
// "--Begin " is `begin_tail`; empty when it is clean.
std::string end_line_problem(std::string_view line, std::string_view begin_tail);

// How a data line looks to the damage check.
struct DataLineLook {
  bool damaged = false;
  bool has_digits = false;    // among its first 33 characters
  std::size_t short_digits = 0;  // for a clean line of fewer than 32 digits
};

// Looks at a data line; with `words`, puts what is wrong with a damaged one
// there ("a blank after the digits").
DataLineLook look_at_data_line(std::string_view line, std::string* words);

}  // namespace hexnote

#endif  // HEXNOTE_DUMP_DAMAGE_CHECK_H_

// The console the program runs in: the lines it shows the user, and waiting
// for the user's Enter.
#ifndef HEXNOTE_SYSTEM_CONSOLE_H_
#define HEXNOTE_SYSTEM_CONSOLE_H_

#include <string>
#include <string_view>

namespace hexnote {

// Writes `line` and a line end on stderr. On Windows a console is given the
// line in UTF-16, converted from UTF-8; a redirected stderr gets its bytes.
// A failure to write is not reported: there is nowhere left to report it.
void write_message_line(std::string_view line);

// Whether standard input is open: false when the program was started with
// it closed. Asked before any file is opened, which could take its place.
bool standard_input_open();

// Whether standard input is a terminal (on Windows a console), where a user
// may answer.
bool standard_input_is_terminal();

// Reads standard input up to and including the next line end. False at the
// end of the input, or when it cannot be read, before any character.
bool read_input_line();

// What standard input gives at once, without waiting for anyone.
enum class InputNow {
  kWouldWait,  // nothing yet: someone may still type or send a line
  kEnd,        // at its end, or unreadable: no line will come
  kCharacter,  // a character, taken from the input
};

// How a question asked at the user's terminal was answered.
enum class TerminalAnswer {
  kEnter,       // the user pressed Enter
  kEnd,         // the terminal gave no line (closed, or hung up)
  kNoTerminal,  // no terminal could be opened to ask at
};

// Asks `line` at the terminal that standard input is, by writing to that
// terminal itself (on POSIX systems /dev/tty, on Windows the console), so
// that it is seen also when stderr goes elsewhere; what was typed before
// the question is thrown away first, so that only an Enter given to it
// answers it. Waits for that Enter.
TerminalAnswer ask_at_terminal(std::string_view line);

// Looks at standard input without waiting; a character it takes goes to
// `taken`.
InputNow take_input_at_once(char& taken);

// Asks for Enter and waits for it before the program ends, only when its
// console is its own (started by a double click, a drop or from Send To, no
// other process is attached to it, and it closes when the program ends),
// the input comes from that console, and a message was printed into it; on
// POSIX systems, where a terminal outlives the program, does nothing.
void wait_for_enter_before_closing(bool message_printed);

// The user at the console while a run goes on. Abstract so that a run can
// be tested without one.
class UserConsole {
 public:
  virtual ~UserConsole() = default;

  // Shows the line "hexnote: <request>" and waits until the user has
  // pressed Enter: at a terminal, on the terminal itself, after throwing
  // away what was typed ahead; otherwise on stderr, reading a line from
  // standard input. False, without waiting, when there is no input:
  // standard input closed or at its end.
  virtual bool wait_for_enter(std::string_view request) = 0;

  // Whether a user at a terminal may answer a request, rather than a file,
  // a pipe or nobody.
  virtual bool at_terminal() const = 0;
};

// The user at standard input and stderr.
class StandardConsole final : public UserConsole {
 public:
  // Notes whether standard input is open; made before any file is opened.
  StandardConsole() : input_open_(standard_input_open()), at_terminal_(input_open_ && standard_input_is_terminal()) {}

  bool wait_for_enter(std::string_view request) override {
    if (!input_open_) return false;
    if (at_terminal_) {
      const TerminalAnswer answer = ask_at_terminal("hexnote: " + std::string(request));
      if (answer != TerminalAnswer::kNoTerminal) return answer == TerminalAnswer::kEnter;
    }
    // Input already at its end (/dev/null, a finished pipe) gives no Enter:
    // the request would only stand beside the failure line.
    char taken = 0;
    const InputNow now = take_input_at_once(taken);
    if (now == InputNow::kEnd) return false;
    write_message_line("hexnote: " + std::string(request));
    if (now == InputNow::kCharacter && taken == '\n') return true;
    return read_input_line() || now == InputNow::kCharacter;
  }

  bool at_terminal() const override { return at_terminal_; }

 private:
  bool input_open_;
  bool at_terminal_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_CONSOLE_H_

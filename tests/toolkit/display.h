// A virtual X display of one test's own (Xvfb), so that its clipboard is
// no other test's; and the clipboard of a display as a test reads and sets
// it, with xclip.
#ifndef HEXNOTE_TESTS_DISPLAY_H_
#define HEXNOTE_TESTS_DISPLAY_H_

#include <string>

namespace hexnote::testing {

class OwnDisplay {
 public:
  // Starts Xvfb on a free display number; name() is empty when it could
  // not be started.
  OwnDisplay();
  ~OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // ":N", as DISPLAY names it.
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

// The wine session of the prefix in WINEPREFIX on `display`, whose X
// clipboard is wine's clipboard: the prefix's server, which may have
// started its desktop process on another display, is ended, and a program
// that waits starts the session anew on `display`. Wine serves its
// clipboard to the display only while one of its programs runs (the last
// to end takes the text with it, a second after): that program keeps it
// there, as Windows does anyway. Ended again when this goes.
class WineSession {
 public:
  explicit WineSession(const std::string& display);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

 private:
  static void end();
  int keeper_ = -1;
};

// Whether `program` is on the command search path.
bool have_program(const std::string& program);

// The text on the clipboard of `display`, as xclip reads it; empty when it
// holds none.
std::string clipboard_of(const std::string& display);

// Puts `text` on the clipboard of `display` with xclip, which stays to
// serve it.
void set_clipboard_of(const std::string& display, const std::string& text);

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_DISPLAY_H_

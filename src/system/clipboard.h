// The clipboard a dump text is put on and taken from, without an editor.
// Abstract so that tests can replace it; system_clipboard() reaches the
// real one.
#ifndef HEXNOTE_SYSTEM_CLIPBOARD_H_
#define HEXNOTE_SYSTEM_CLIPBOARD_H_

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "system/input_file.h"
#include "system/output_file.h"
#include "system/status.h"

namespace hexnote {

// What messages call the clipboard.
inline constexpr const char* kClipboardName = "clipboard";

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Makes `text` take the text that is to replace what the clipboard holds;
  // its close() puts it there, and fails, naming the clipboard, when that
  // could not be done or the clipboard does not hold it afterwards. Text
  // discarded instead of closed is never put there.
  virtual Status open_for_writing(OutputFile& text) = 0;

  // Makes `text` read what the clipboard holds now, which stays there.
  // Fails, naming the clipboard, when it cannot be reached; a clipboard
  // without text reads as empty, or fails saying so.
  virtual Status open_for_reading(InputFile& text) = 0;

  // Whether what was put can be read back without the user (not so for
  // the terminal's, whose reading asks for a paste).
  virtual bool reads_back() const { return true; }

  // Waits until the clipboard may hold something it did not hold when it
  // was last read, at most `limit`: told of each change where the system
  // does (Windows), else the whole of `limit`, to be read again. False when
  // it is known that nothing changed.
  virtual bool wait_for_change(std::chrono::milliseconds limit) {
    std::this_thread::sleep_for(limit);
    return true;
  }
};

// The clipboard of this system: on Windows the system's own, or the
// terminal's in a window station that is not the interactive one (a
// session over SSH); elsewhere the display's, through the program that serves it after hexnote has ended
// (wl-copy and wl-paste under Wayland, xclip or xsel under X11) found on
// the command search path, never in the current folder; without a display
// or such a program, the terminal's (see terminal_clipboard). Fails, in one
// line that names what to install, when there is none to reach.
Status system_clipboard(std::unique_ptr<Clipboard>& clipboard);

// The clipboard of the terminal hexnote runs in, for where no other can be
// reached; `why_no_other` says why not. Fails when the terminal cannot
// serve as one, with `why_no_other` and what to install.
Status terminal_clipboard(const std::string& why_no_other, std::unique_ptr<Clipboard>& clipboard);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_CLIPBOARD_H_

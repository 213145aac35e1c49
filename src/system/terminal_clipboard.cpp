// The terminal as the clipboard, where no other can be reached (a session
// over SSH, a console): a text put goes to the terminal as an OSC 52
// sequence, which the terminal puts on its desktop's clipboard.
#include <memory>
#include <string>

#include "base/terminal_sequences.h"
#include "system/base64.h"
#include "system/clipboard.h"
#include "system/terminal.h"

namespace hexnote {
namespace {

// The suggested part size: its dump text, facts included, stays below
// largest_terminal_text().
constexpr const char* kPartSizeHint = "32K";

// The line that tells where the text went and how to tell that it arrived.
std::string sent_line(TerminalMultiplexer through) {
  switch (through) {
    case TerminalMultiplexer::kTmux:
      return "hexnote: the dump went to tmux as a clipboard sequence (OSC 52); tmux keeps it in a buffer"
             " where its set-clipboard is on (tmux show-buffer shows it)\n";
    case TerminalMultiplexer::kScreen:
      return "hexnote: the dump went through screen to the terminal as a clipboard sequence (OSC 52);"
             " paste to see whether the terminal took it\n";
    case TerminalMultiplexer::kNone:
      break;
  }
  return "hexnote: the dump went to the terminal as a clipboard sequence (OSC 52);"
         " paste to see whether the terminal took it\n";
}

class TerminalClipboard final : public Clipboard {
 public:
  explicit TerminalClipboard(std::string why_no_other) : why_no_other_(std::move(why_no_other)) {}

  Status open_for_writing(OutputFile& text) override {
    // The sequence is one piece: the text is held until it is complete,
    // which the size a terminal takes keeps small.
    auto held = std::make_shared<std::string>();
    text.write_to(
        [held](std::string_view bytes) {
          if (!terminal_takes(held->size() + bytes.size())) {
            return Status::error(kTerminalName, "the dump text is longer than the " +
                                                    std::to_string(largest_terminal_text()) +
                                                    " bytes a terminal takes as its clipboard; put the file in"
                                                    " parts with --part-size " + kPartSizeHint);
          }
          held->append(bytes);
          return Status();
        },
        [held](bool complete) {
          if (!complete) return Status();
          std::string encoded;
          if (Status status = encode_base64(*held, encoded); !status.ok()) return status;
          const TerminalMultiplexer through = terminal_multiplexer();
          if (Status status = write_to_terminal(clipboard_sequence(encoded, through)); !status.ok()) return status;
          // On the terminal, not on stderr: the run is done, and a script
          // that reads stderr for failures is told of none.
          return write_to_terminal(sent_line(through));
        },
        kTerminalName);
    return {};
  }

  Status open_for_reading(InputFile& text) override {
    (void)text;
    return Status::error(kClipboardName, why_no_other_);
  }

 private:
  std::string why_no_other_;
};

}  // namespace

Status terminal_clipboard(const std::string& why_no_other, std::unique_ptr<Clipboard>& clipboard) {
  clipboard.reset();
  // Without a terminal the reason there is no other clipboard says it all.
  if (!terminal_reachable()) return Status::error(kClipboardName, why_no_other);
  clipboard = std::make_unique<TerminalClipboard>(why_no_other);
  return {};
}

}  // namespace hexnote
